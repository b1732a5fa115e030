#!/usr/bin/env bash
# Benchmark of large runs against an earlier build, one process at a time,
# each pinned to one core and under an address-space limit:
#   - the long-run figure: veltrix on a phosphatidylcholine with its
#     hydrogens (tests/data/lipids/make_lipid.py; CHAINS="14 15", 133 bonds,
#     by default), its processor time (user and system) to its first
#     improvement (the end of its enumeration and DAG phase) and its peak
#     resident memory by then, REPEAT runs of old and new taken in turn, each
#     stopped there. With HOLD=SIZE (6G) the figure is taken instead once the
#     run holds that much resident, for a machine where the first
#     improvement lies beyond the limit;
#   - the late-answer figure: bench/interrupt_latency.sh on the 133-bond
#     lipid at MOMENTS (processor seconds, comma-separated) for the searches
#     of SEARCHES, old and new in turn.
# Each figure is printed per run, then the medians of the long-run figure
# with the ratio new/old.
#   OLD_BUILD=DIR [NEW_BUILD=DIR] [REPEAT=3] [CORE=0] [LIMIT=10G] [HOLD=SIZE]
#   [CHAINS="14 15"] [MOMENTS=30] [SEARCHES="veltrix algo0"]
#   [FIGURES="long late"] bench/large_runs.sh
# The runs hold up to 8-10 GiB each: on a shared machine, make sure that
# much is free, and run nothing else as large beside them.
set -u
here=$(cd "$(dirname "$0")" && pwd)
old=$(cd "${OLD_BUILD:?OLD_BUILD=DIR of the earlier build}" && pwd)
new=$(cd "${NEW_BUILD:-$here/../build}" && pwd)
repeat=${REPEAT:-3}
core=${CORE:-0}
# prlimit takes bytes; LIMIT and HOLD may name them with a suffix (10G).
limit=$(numfmt --from=iec "${LIMIT:-10G}")
hold=$(numfmt --from=iec "${HOLD:-0}")
chains=${CHAINS:-14 15}
moments=${MOMENTS:-30}
figures=${FIGURES:-long late}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 "$here/../tests/data/lipids/make_lipid.py" "$scratch/lipid.mol" --chains $chains > /dev/null
bonds=$(sed -n 4p "$scratch/lipid.mol" | cut -c4-6 | tr -d ' ')

# The watcher of one run: prints "SECONDS PEAK_KIB" at the mark, read from
# /proc while the process still runs, or "none" when it ended before.
cat > "$scratch/watch.py" << 'WATCH'
import os, select, signal, subprocess, sys
program, core, limit, hold = sys.argv[1:5]
hold_kib = int(hold) // 1024
run = subprocess.Popen(["taskset", "-c", core, "prlimit", "--as=" + limit, program, "lipid"],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
# taskset and prlimit exec the program: the child is veltrix itself.
def figure():
    fields = open("/proc/%d/stat" % run.pid).read().rsplit(")", 1)[1].split()
    seconds = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    status = dict(l.split(":", 1) for l in open("/proc/%d/status" % run.pid).read().splitlines())
    return seconds, int(status["VmRSS"].split()[0]), int(status["VmHWM"].split()[0])
said = "none"
# The first "AI found so far" line is the starting bound (bonds less 1); the
# next one is the first improvement.
text = b""
while said == "none":
    ready, _, _ = select.select([run.stdout], [], [], 0.02)
    try:
        seconds, resident, peak = figure()
    except (OSError, KeyError):
        break
    if hold_kib and resident >= hold_kib:
        said = "%.2f %d" % (seconds, peak)
        break
    if ready:
        chunk = os.read(run.stdout.fileno(), 65536)
        if not chunk:
            break
        text += chunk
        if not hold_kib and text.count(b"AI found so far") >= 2:
            said = "%.2f %d" % (seconds, peak)
run.send_signal(signal.SIGKILL)
run.wait()
print(said)
WATCH

if [[ " $figures " == *" long "* ]]; then
  mark="its first improvement"
  [ "$hold" != 0 ] && mark="holding ${HOLD} resident"
  echo "veltrix, $bonds-bond lipid with its hydrogens, to $mark (core $core, --as=$limit)"
  : > "$scratch/old.long"
  : > "$scratch/new.long"
  for ((r = 1; r <= repeat; ++r)); do
    for side in old new; do
      build=$old
      [ $side = new ] && build=$new
      figure=$(cd "$scratch" && python3 watch.py "$build/veltrix" "$core" "$limit" "$hold")
      echo "$figure" >> "$scratch/$side.long"
      if [ "$figure" = none ]; then
        printf '  run %d %-3s ended (or ran out of its limit) before the mark\n' "$r" "$side"
      else
        printf '  run %d %-3s processor %s s  peak %s KiB\n' "$r" "$side" "${figure% *}" "${figure#* }"
      fi
    done
  done
  python3 - "$scratch/old.long" "$scratch/new.long" << 'MEDIANS'
import math, statistics, sys
def medians(path):
    rows = [line.split() for line in open(path) if line.strip() and line.strip() != "none"]
    if not rows:
        return math.nan, math.nan
    return statistics.median(float(r[0]) for r in rows), statistics.median(int(r[1]) for r in rows)
(os_, op), (ns, np_) = medians(sys.argv[1]), medians(sys.argv[2])
print("  median processor: old %.2f s  new %.2f s  new/old %.3f" % (os_, ns, ns / os_))
print("  median peak:      old %.0f KiB  new %.0f KiB  new/old %.3f" % (op, np_, np_ / op))
MEDIANS
fi

if [[ " $figures " == *" late "* ]]; then
  echo "interrupt answers, 133-bond lipid, at $moments s (core $core, --as=$limit)"
  for side in old new; do
    build=$old
    [ $side = new ] && build=$new
    echo "  $side: $build"
    # The limit and the core hold for every program the script starts.
    MOLECULE=lipid133 SEARCHES="${SEARCHES:-veltrix algo0}" \
      taskset -c "$core" prlimit --as="$limit" "$here/interrupt_latency.sh" "$moments" "$build" | sed 's/^/    /'
  done
fi
