#!/usr/bin/env bash
# Benchmark of large runs against an earlier build, one process at a time,
# each pinned to one core and under an address-space limit:
#   - the long-run figure: veltrix on the 133-bond phosphatidylcholine with
#     its hydrogens (tests/data/lipids/make_lipid.py), its processor time
#     (user and system) to its first improvement (the end of its enumeration
#     and DAG phase) and its peak resident memory by then, REPEAT runs of old
#     and new taken in turn, each stopped at that line;
#   - the late-answer figure: bench/interrupt_latency.sh on the same molecule
#     at MOMENTS (processor seconds, comma-separated) for the searches of
#     SEARCHES, old and new in turn.
# Each figure is printed per run, then the medians of the long-run figure
# with the ratio new/old.
#   OLD_BUILD=DIR [NEW_BUILD=DIR] [REPEAT=3] [CORE=0] [LIMIT=10G]
#   [MOMENTS=30] [SEARCHES="veltrix algo0"] [FIGURES="long late"]
#     bench/large_runs.sh
# The runs hold up to 8-9 GiB each: on a shared machine, make sure that much
# is free, and run nothing else as large beside them.
set -u
here=$(cd "$(dirname "$0")" && pwd)
old=$(cd "${OLD_BUILD:?OLD_BUILD=DIR of the earlier build}" && pwd)
new=$(cd "${NEW_BUILD:-$here/../build}" && pwd)
repeat=${REPEAT:-3}
core=${CORE:-0}
limit=${LIMIT:-10G}
moments=${MOMENTS:-30}
figures=${FIGURES:-long late}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 "$here/../tests/data/lipids/make_lipid.py" "$scratch/lipid.mol" --chains 14 15 > /dev/null

# first_improvement BUILD: "SECONDS PEAK_KIB" of veltrix at its first
# improvement line, read from /proc while the process still runs.
first_improvement() {
  (cd "$scratch" && exec python3 - "$1/veltrix" "$core" "$limit" <<'EOF'
import os, signal, subprocess, sys
program, core, limit = sys.argv[1:4]
run = subprocess.Popen(["taskset", "-c", core, "prlimit", "--as=" + limit, program, "lipid"],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
figure = "none"
for line in run.stdout:
    if "AI found so far" in line:
        # taskset and prlimit exec the program: the child is veltrix itself.
        fields = open("/proc/%d/stat" % run.pid).read().rsplit(")", 1)[1].split()
        seconds = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        status = open("/proc/%d/status" % run.pid).read()
        peak = next(l.split()[1] for l in status.splitlines() if l.startswith("VmHWM:"))
        figure = "%.2f %s" % (seconds, peak)
        break
run.send_signal(signal.SIGKILL)
run.wait()
print(figure)
EOF
  )
}

if [[ " $figures " == *" long "* ]]; then
  echo "veltrix, 133-bond lipid with its hydrogens, to its first improvement (core $core, --as=$limit)"
  : > "$scratch/old.long"
  : > "$scratch/new.long"
  for ((r = 1; r <= repeat; ++r)); do
    for side in old new; do
      build=$old
      [ $side = new ] && build=$new
      figure=$(first_improvement "$build")
      echo "$figure" >> "$scratch/$side.long"
      printf '  run %d %-3s processor %s s  peak %s KiB\n' "$r" "$side" ${figure% *} ${figure#* }
    done
  done
  python3 - "$scratch/old.long" "$scratch/new.long" <<'EOF'
import statistics, sys
def medians(path):
    rows = [line.split() for line in open(path) if line.strip() and line.strip() != "none"]
    return statistics.median(float(r[0]) for r in rows), statistics.median(int(r[1]) for r in rows)
(os_, op), (ns, np_) = medians(sys.argv[1]), medians(sys.argv[2])
print("  median processor: old %.2f s  new %.2f s  new/old %.3f" % (os_, ns, ns / os_))
print("  median peak:      old %d KiB  new %d KiB  new/old %.3f" % (op, np_, np_ / op))
EOF
fi

if [[ " $figures " == *" late "* ]]; then
  echo "interrupt answers, 133-bond lipid, at $moments s (core $core, --as=$limit)"
  for side in old new; do
    build=$old
    [ $side = new ] && build=$new
    echo "  $side: $build"
    # The limit and the core are inherited by every program the script starts.
    MOLECULE=lipid133 SEARCHES="${SEARCHES:-veltrix algo0}" \
      taskset -c "$core" prlimit --as="$limit" "$here/interrupt_latency.sh" "$moments" "$build" | sed 's/^/    /'
  done
fi
