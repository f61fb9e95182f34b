// Files and folders. Paths are plain texts in the ANSI code page; names are
// matched without regard to case, as Windows does.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::platform {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // True when `path` names an ordinary file: not a folder, not hidden, not
    // a system file. Any failure of the test counts as "no".
    virtual bool IsOrdinaryFile(const std::string& path) = 0;
    // True when a file is at `path`, of any attributes and whether or not it
    // can be read; a folder is no file. Any failure of the test counts as "no".
    virtual bool Exists(const std::string& path) = 0;
    // True when `path` names an existing folder, with or without a trailing
    // separator.
    virtual bool IsFolder(const std::string& path) = 0;
    // The names (without folder) of the ordinary files of `folder` whose names
    // match `pattern` ("*" and "?" wildcards) without regard to case, in no
    // particular order; nothing when the folder cannot be listed.
    virtual std::optional<std::vector<std::string>> ListFiles(const std::string& folder,
                                                              const std::string& pattern) = 0;
    // The whole content of a file, or nothing when it cannot be read.
    virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
    // The whole content of a file of at most `limit` bytes; nothing when the
    // file is larger, without reading it, or cannot be read.
    virtual std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit) = 0;
    // Replaces the file with `content` in one step: a new file is written
    // beside it and moved over it, so a failure leaves the old file whole.
    virtual bool ReplaceFile(const std::string& path, const std::string& content) = 0;
    // The folder that holds the program's executable, without a trailing
    // separator.
    virtual std::string ProgramFolder() = 0;
    // The process's current folder, without a trailing separator.
    virtual std::string CurrentFolder() = 0;
};

}  // namespace kestrova::platform
