// Checks on paths that a run makes before it writes anything.
#pragma once

#include <cstddef>
#include <string>

namespace chicago {

// The folder a file of that path would be written into: its parent, or the
// working directory for a bare name. On Windows a backslash separates too,
// and a drive's root (C:\ or C:/) is a folder of its own.
std::string FolderOf(const std::string& path);

// The last part of the path: the file's own name (empty after a final
// separator).
std::string NameOf(const std::string& path);

// Raises EInOutError unless the folder of path exists, is a folder and can
// be written: a missing folder gives 2 "File not found", a path through a
// file or a file in the folder's place 3 "Invalid filename", a folder that
// cannot be written (permissions, read-only file system) 5 "File access
// denied". An existing device or pipe passes without a look at its folder:
// it is written in place (see TOutputFile). On Windows the codes are
// Windows' own: 2 or 3 for a missing folder, 3 for a file in the folder's
// place, 5 for a folder that cannot be written.
void CheckExportFolder(const std::string& path);

// What a path names at the moment of asking. A path through something
// that is not a folder, or that cannot be looked at, names nothing.
enum class TPathKind { Missing, Folder, File, Device };
TPathKind KindOfPath(const std::string& path);

// Why the file system would not keep a file under this name exactly as
// typed, as a phrase ("ends in a dot, which Windows drops"); empty when it
// would. The name is the last part of a path (NameOf). Empty, "." and ".."
// name a folder everywhere; on Windows also a device name (CON, PRN, AUX,
// NUL, COM0-9, LPT0-9, CONIN$, CONOUT$, with or without an extension), a
// name ending in a dot or a space (Windows drops them) and the characters
// < > : " | ? * and controls are refused.
std::string FileNameProblem(const std::string& name);

// The text by which the file system tells files apart: two paths of the
// same key name the same file, existing or to be made. Linux: the absolute
// path with its existing part's links resolved. Windows: the full path as
// Windows normalises it ("/" as "\", "." and ".." resolved), its existing
// folder as the file system names it (links, short names), upper-cased as
// Windows compares names, which ignores case.
std::string ComparablePath(const std::string& path);

// Makes the folder and those above it that are missing. Raises EInOutError
// with the system's code at the first that cannot be made (a file in its
// place included); nothing when the folder exists.
void MakeFolders(const std::string& path);

// Makes one folder whose parent exists; as MakeFolders.
void MakeFolder(const std::string& path);

// The descriptor of the program's own open stream that a path stands for:
// 1 for "-" and /dev/stdout, 2 for /dev/stderr, N for /dev/fd/N and
// /proc/self/fd/N; -1 for any other path. Such a path is written through
// the program's descriptor (see TOutputFile). On Windows only "-" stands
// for one (standard output).
int StandardStreamOf(const std::string& path);

// Whether the two paths name the same existing file: the same device and
// inode (on Windows the same volume serial number and file index), so that
// a hard link or a symbolic link counts as the file itself.
// False when either does not exist.
bool IsSameFile(const std::string& a, const std::string& b);

// Raises the soft limit of open files to the hard one, where it is lower,
// and returns the limit then: 2^20 for no limit, 256 when the system does
// not tell. On Windows 8192: handles are limited only by memory there.
std::size_t RaiseOpenFileLimit();

}  // namespace chicago
