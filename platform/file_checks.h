// Checks on paths that a run makes before it writes anything.
#pragma once

#include <string>

namespace chicago {

// The folder a file of that path would be written into: its parent, or the
// working directory for a bare name.
std::string FolderOf(const std::string& path);

// Raises EInOutError unless the folder of path exists, is a folder and can
// be written: a missing folder gives 2 "File not found", a path through a
// file or a file in the folder's place 3 "Invalid filename", a folder that
// cannot be written (permissions, read-only file system) 5 "File access
// denied". An existing device or pipe passes without a look at its folder:
// it is written in place (see TExportFile).
void CheckExportFolder(const std::string& path);

// Whether the two paths name the same existing file: the same device and
// inode, so that a hard link or a symbolic link counts as the file itself.
// False when either does not exist.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace chicago
