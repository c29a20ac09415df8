// Folders that hold one user's private state (the journal's, a receive's): made for that user
// alone, used only while no one else can change them, their files opened without following
// symbolic links.
#pragma once
#include <cstddef>
#include <string>

// Why a folder may not hold private state, "" when it may: a real folder (not a symbolic
// link) owned by this user that neither its group nor others may write. A folder that does
// not exist yet is "" too (it is made private). The reasons read after the folder's path:
// "is a symbolic link", "is not a folder", "belongs to another user", "may be written by
// its group or others".
std::string private_folder_unfit(const std::string& path);

// Makes a folder with mode 0700, and each missing folder above it (an absolute path) from
// the top. True when it is there, made or found; false with errno set (ENOTDIR when a file
// stands in the way).
bool make_private_folders(const std::string& path);

// True when the path is a symbolic link (the link itself, not where it points).
bool is_symbolic_link(const std::string& path);

// Reads a whole ordinary file of at most max_bytes, never following a symbolic link and
// never blocking; false when it is missing, a link, not an ordinary file, too large or
// cannot be read.
bool read_private_file(const std::string& path, std::string* bytes, size_t max_bytes);
