// DOS file services on the host's file system: case-blind names, safe replacement,
// and the directory search for a wildcard such as "*.GRO".
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// How a name finds its file: as DOS finds it, in any letter case (what the editor's user
// types), or exactly as given, letter case and all (the command line's names).
enum class NameMatch { AnyCase, Exact };

// Opens a file like fopen. A name that does not exist as typed opens a file of the same
// name in other letter case, unless the match is exact. Only ordinary files are opened,
// never blocking: a directory
// is refused with EISDIR, a pipe, device or socket with EINVAL. Writing ("w", "wb") goes to
// a new file beside the old one that dos_close puts in its place once it is complete; an
// existing file that the user may not write is refused with EACCES and left as it is.
// Opening to write also removes, from that folder, new files of saves cut short (hidden
// ".veldor-save-" files older than a minute that no running program holds).
FILE* dos_open(const char* name, const char* mode, NameMatch match = NameMatch::AnyCase);

// Opens a new file to write, still without a name, in folder ("" for the current one);
// dos_close_as_new names it.
FILE* dos_open_new(const char* folder);

// Closes a file from dos_open_new and gives it the first of names that no file has (in any
// letter case, unless the match is exact); a file made under one of them meanwhile is never
// replaced. Returns the index of the name taken, or -1 with errno set (the file is thrown away).
int dos_close_as_new(FILE* file, const std::vector<std::string>& names, NameMatch match = NameMatch::AnyCase);

// Opens an ordinary file to read, as dos_open does for "rb"; the descriptor, or -1.
int open_ordinary_file(const char* path);

// The name of the existing file that a name stands for, as dos_open finds it (TRUENAME):
// the name itself, or the one that differs only in letter case.
void dos_true_name(const char* name, char* true_name, int size);

// How a written file is closed: synced to the disk with its folder before the close returns
// (the editor's saves), or left for the system to write out in its own time, as command-line
// tools leave their output (the converter's).
enum class Durability { Synced, Unsynced };

// Closes a file from dos_open: 0 when everything written reached the file, -1 with errno
// set otherwise (an unfinished replacement is then thrown away and the old file stays).
// A replaced file normally gets the new one renamed over it, and the folder is synced; a
// file with other hard links, or of another owner or group, is written in place instead
// (after a copy of it aside, put back should the write fail), so it keeps them.
int dos_close(FILE* file, Durability durability = Durability::Synced);

// Closes a file from dos_open and keeps nothing written to it: a replacement is thrown
// away and the old file stays as it was.
void dos_discard(FILE* file);

// Directory search in the current directory for ordinary, non-hidden files whose names
// end, in any letter case, in the pattern's extension; sorted by name. Returns 0 with
// the name stored, or -1 when there are no (more) files.
int dos_find_first(const char* pattern, char* name, int size);
int dos_find_next(char* name, int size);

// Makes a file name fit to be shown: control characters (below 20h, and 7Fh) become "?",
// so that no name moves the cursor, breaks a line or reaches a title bar as it is.
void make_showable(char* name);

// Forgets the directory search, and throws away replacements still open (their old files
// stay as they were).
void dos_files_reset();
