// The life of a pathway file, as all three pathway writers (veltrix's, the
// suite's graph writer, the string writer) live it: opened, written, put in
// its place whole, or abandoned by an answer that runs out of memory.
//
// What stands at the file's name decides how it is written:
// - nothing: the file is made at its own name (O_CREAT|O_EXCL), so no
//   earlier file can be lost and no rename is needed;
// - a regular file with one name: the pathway is written under a new
//   temporary name beside it, NAME + PARTIAL_PATHWAY_INFIX + six random
//   characters (made with O_EXCL, so never a file of the user's), given the
//   earlier file's owner, group and permission bits and no ACL of its own
//   (a folder's default ACL would give it one), and renamed over it once
//   whole. An earlier file the user may not write is refused and left
//   untouched. Where the new file cannot be given all of that (the kernel
//   refuses the change of owner or group, or of mode once another user's:
//   a user other than root over another's file, root in a user namespace
//   or without CAP_FOWNER), or where the folder or the name forbids a new
//   file (EACCES, EPERM, EROFS, ENAMETOOLONG), it is removed, still the
//   run's own, and the earlier file is written in place; any other failure
//   to make it (a full disk, no free descriptor) loses the pathway file and
//   keeps the earlier one whole;
// - a regular file that a new one could not stand in for, one that carries
//   an access ACL or extended attributes of the user namespace: written in
//   place, so it keeps them;
// - a file with more than one name (a hard link), a symbolic link, or
//   anything not a regular file: written in place, through the link, so
//   every name holds the new pathway; a FIFO waits for its reader. A
//   symbolic link in a sticky folder that others may write, owned neither
//   by the run's user nor by the folder's owner, is not followed (someone
//   else planted it): the pathway file cannot be written.
// A file written in place is opened without following a link it was not
// (O_NOFOLLOW), must be the file that was looked at (else the name is looked
// at again), and is emptied only when the run first writes it.
// A run removes only files it made itself. Two runs of one name in one
// folder that each replace an earlier file by a rename each put only their
// own whole file in place.
#pragma once

#include <string>

#include "calculator/shared/run/output_file.h"

// Between the name of the pathway file and the random part of its temporary
// name.
constexpr const char* PARTIAL_PATHWAY_INFIX = ".partial.";

// The stream a pathway writer writes into; opened by openPathwayFile.
class pathwayStream : public descriptorStream {
    friend void openPathwayFile(pathwayStream& file, const std::string& fileName);
    friend bool closePathwayFile(pathwayStream& file, const std::string& fileName);
};

// Notes, for an answer that may run out of memory before it opens the file,
// whether an earlier file stands at `fileName`, so that its message can say
// so truly. Looks only while an answer is in progress: only an answer can
// end before its file is opened.
void noteDuePathwayFile(const char* fileName);

// Opens `file` for the pathway file `fileName` as the top of this file says.
// When it cannot be opened, `file` is left closed, and closePathwayFile
// reports it. An interrupt that ends the open (a FIFO waiting for its
// reader) is answered there, and the answer's own pathway file is then not
// waited for: it cannot be written, "Interrupted system call".
void openPathwayFile(pathwayStream& file, const std::string& fileName);

// For an answer that cannot finish: removes the pathway file opened and not
// yet closed where the run made it, and says so on standard error: "PROGRAM:
// FILE: out of memory while the pathway file was written", then what is left
// as closePathwayFile says it. Before a file is opened: "PROGRAM: out of
// memory before the pathway file was written", with "; an earlier one is
// kept" where one was noted. Allocates nothing.
void abandonPathwayFile();

// Set when a file that a run writes beside its result (a pathway file)
// could not be written. Such a loss does not stop the run: the result file
// and the other lines or molecules are still written, and the program ends
// with REFUSAL_STATUS instead of 0 (see finishedRunStatus).
extern bool pathwayFileLost;
// Closes `file`, opened for `fileName` by openPathwayFile, and puts it in
// place. When it could not be opened, or not be written whole (a write, the
// closing or the rename failed), removes what the run made, says
// "PROGRAM: FILE: the pathway file cannot be written: REASON" on standard
// error, REASON being the text of the first call that failed, then what is
// left: "; an earlier one is kept" where an earlier file stands untouched,
// "; it is incomplete" where it was emptied to be written in place, "; it is
// left and may be incomplete" where a file the run made at the name could
// not be removed, nothing where nothing is left, and "; TEMPORARY is left"
// where its temporary file could not be removed; and sets pathwayFileLost.
// Returns whether the file is whole.
bool closePathwayFile(pathwayStream& file, const std::string& fileName);
// The exit status of a run that got to its end: 0, or REFUSAL_STATUS when a
// pathway file was lost on the way.
int finishedRunStatus();

// Called, where set, once a pathway file is open and before its buffer is
// taken: a test's way to fail the first allocation after the open. Null in
// both programs.
extern void (*pathwayFileOpenedHook)();
