// The pieces of a safe save that the DOS file services put together: hidden new files
// beside the old one, the clean-up of those a kill left, a copy into an old file that keeps
// its inode, and the folder's sync.
#pragma once
#include <string>

// The folder of a path: "." for a bare name, "/" for one at the root.
std::string directory_of(const std::string& path);

// "dir/" for a path in another folder, "" for one in the current folder.
std::string folder_prefix(const std::string& path);

// Makes ".veldor-save-XXXXXX" in the folder of prefix ("" or "dir/"), locked for as long as
// it is open so that the next save can tell a living editor's file from one left by a kill.
// The descriptor (path set), or -1.
int make_temporary(const std::string& prefix, std::string* path);

// Removes the temporaries of saves that a kill cut short: older than a minute and held
// by no living editor.
void remove_stale_temporaries(const std::string& prefix);

// Makes a rename or link in the path's folder last through a power cut.
void sync_folder(const std::string& path);

// Copies the whole of one open file over another from its start and cuts it to that
// length, then syncs it; false (errno set) when any step fails.
bool copy_contents(int from_fd, int to_fd);

// Writes the finished new file into the old one, which keeps its inode (its other hard
// links, owner and group), after a copy of the old contents aside. Should the write fail
// the old contents go back; should that fail too, the copy stays beside it as "NAME~".
// False (errno set) when the new contents did not reach it.
bool write_in_place(const std::string& temp_path, const std::string& final_path);
