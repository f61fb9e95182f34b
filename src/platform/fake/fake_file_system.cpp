/*
 * Holds files and folders in maps keyed by one normal form of their path, so that different
 * spellings reach the same entry. Public calls turn their path into that form with Key before they
 * look it up. Folders are entries of their own, and a file's folder is found by cutting its key at
 * the last separator. Test set-up through AddFile creates missing folders and ignores locks and
 * the read-only mark, while ReplaceFile obeys them; both end in Store, which settles the listing
 * order.
 */
#include "platform/fake/fake_file_system.h"

#include <algorithm>

#include "platform/text.h"

namespace kestrova::platform::fake {

namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Expects a finished key: "c:\a\b" gives "c:\a", and a bare drive "c:" gives empty text.
std::string ParentKey(const std::string& key) {
    const auto cut = key.rfind('\\');
    return cut == std::string::npos ? std::string{} : key.substr(0, cut);
}

// Trailing separators are skipped first, so "C:\maps\a.txt\" still gives "a.txt". The case is
// kept, for listings.
std::string LastName(const std::string& path) {
    std::size_t end = path.size();
    while (end > 0 && IsSeparator(path[end - 1])) {
        --end;
    }
    std::size_t start = end;
    while (start > 0 && !IsSeparator(path[start - 1])) {
        --start;
    }
    return path.substr(start, end - start);
}
}  // namespace

// The default current folder and its drive exist from the start, so relative paths have a folder
// to land in.
FakeFileSystem::FakeFileSystem() { AddFolder(currentFolder_); }

// With the current folder at its default, "\maps" becomes "c:\maps" and "maps/a.txt" becomes
// "c:\kestrova\maps\a.txt". An empty path gives the current folder itself.
std::string FakeFileSystem::Key(const std::string& path) const {
    std::string full = path;
    if (!full.empty() && IsSeparator(full[0]) && !(full.size() > 1 && IsSeparator(full[1]))) {
        full = currentFolder_.substr(0, 2) + full;  // the current drive
    } else if (full.size() < 2 || full[1] != ':') {
        full = currentFolder_ + "\\" + full;
    }
    std::string key;
    for (char c : full) {
        if (IsSeparator(c)) {
            if (!key.empty() && key.back() == '\\') {
                continue;
            }
            key += '\\';
        } else {
            key += FoldCase(c);
        }
    }
    // Stops at two characters, so "C:\" ends as "c:", the form in which AddFolder stores a drive.
    while (key.size() > 2 && key.back() == '\\') {
        key.pop_back();
    }
    return key;
}

bool FakeFileSystem::IsOrdinaryFile(const std::string& path) {
    const auto found = files_.find(Key(path));
    // Either bit is enough to rule a file out. A folder is not in files_ and gives false too.
    return found != files_.end() && (found->second.attributes & (attr::kHidden | attr::kSystem)) == 0;
}

bool FakeFileSystem::IsFolder(const std::string& path) { return folders_.count(Key(path)) != 0; }

std::optional<std::vector<std::string>> FakeFileSystem::ListFiles(const std::string& folder,
                                                                  const std::string& pattern) {
    const std::string folderKey = Key(folder);
    // A missing folder gives no list at all, while a folder without matches gives an empty one.
    if (folders_.count(folderKey) == 0) {
        return std::nullopt;
    }
    std::vector<const File*> listed;
    for (const auto& [key, file] : files_) {
        // Comparing the direct parent leaves out files in subfolders.
        if (ParentKey(key) == folderKey && (file.attributes & (attr::kHidden | attr::kSystem)) == 0 &&
            MatchesPattern(file.name, pattern)) {
            listed.push_back(&file);
        }
    }
    // files_ is in key order, so the creation order has to be restored; the numbers are unique,
    // which leaves no ties.
    std::sort(listed.begin(), listed.end(), [](const File* a, const File* b) { return a->created < b->created; });
    std::vector<std::string> names;
    names.reserve(listed.size());
    std::transform(listed.begin(), listed.end(), std::back_inserter(names),
                   [](const File* file) { return file->name; });
    return names;
}

std::optional<std::string> FakeFileSystem::ReadFile(const std::string& path) {
    const std::string key = Key(path);
    const auto found = files_.find(key);
    if (found == files_.end() || locked_.count(key) != 0) {
        return std::nullopt;
    }
    return found->second.content;
}

std::optional<std::string> FakeFileSystem::ReadSmallFile(const std::string& path, std::size_t limit) {
    const auto found = files_.find(Key(path));
    // A file of exactly `limit` bytes is still read. A missing one falls through to ReadFile,
    // which refuses it.
    if (found != files_.end() && found->second.content.size() > limit) {
        return std::nullopt;
    }
    return ReadFile(path);
}

bool FakeFileSystem::ReplaceFile(const std::string& path, const std::string& content) {
    const std::string key = Key(path);
    // The parent folder must already exist, and a folder cannot be overwritten by a file.
    if (folders_.count(ParentKey(key)) == 0 || folders_.count(key) != 0 || locked_.count(key) != 0) {
        return false;
    }
    const auto found = files_.find(key);
    if (found != files_.end() && (found->second.attributes & attr::kReadOnly) != 0) {
        return false;
    }
    // A new file gets no attributes; a replaced one keeps those it had.
    Store(key, File{LastName(path), content, found == files_.end() ? 0u : found->second.attributes});
    return true;
}

void FakeFileSystem::AddFile(const std::string& path, const std::string& content, unsigned attributes) {
    const std::string key = Key(path);
    AddFolder(ParentKey(key));
    Store(key, File{LastName(path), content, attributes});
}

void FakeFileSystem::Store(const std::string& key, File file) {
    const auto found = files_.find(key);
    // Numbers start at 1 and are not reused, so a file removed and added again moves to the end of
    // the listing.
    file.created = found == files_.end() ? ++created_ : found->second.created;
    files_[key] = std::move(file);
}

void FakeFileSystem::AddFolder(const std::string& path) {
    // Walks upwards: "c:\a\b" inserts itself, then "c:\a", then "c:". IsFolder and ReplaceFile
    // look for exact entries, so the parents must be stored too.
    for (std::string key = Key(path); key.size() >= 2; key = ParentKey(key)) {
        folders_.insert(key);
        if (key.size() == 2) {
            break;  // the drive, "c:"
        }
    }
}

// The folders above stay, and so does a lock on the path, which then applies to a new file of that
// name.
void FakeFileSystem::RemoveFile(const std::string& path) { files_.erase(Key(path)); }

bool FakeFileSystem::Exists(const std::string& path) { return files_.count(Key(path)) != 0; }

std::string FakeFileSystem::Content(const std::string& path) const {
    const auto found = files_.find(Key(path));
    return found == files_.end() ? std::string{} : found->second.content;
}

void FakeFileSystem::SetProgramFolder(std::string folder) {
    AddFolder(folder);
    programFolder_ = std::move(folder);
}

void FakeFileSystem::SetCurrentFolder(std::string folder) {
    // Must come before the move below, which leaves `folder` without a dependable value.
    AddFolder(folder);
    currentFolder_ = std::move(folder);
}

bool MatchesPattern(const std::string& name, const std::string& pattern) {
    // Iterative wildcard match with backtracking to the last "*".
    std::size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The "*" first stands for nothing; its place and the name position are kept for a
            // retry.
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            // A mismatch lets the last "*" take one more character. With "aab" and "*ab", the
            // second "a" fails against "b", so the "*" takes the first "a" and "ab" then matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, and a "*" left over can match nothing: "a" fits "a*" but not "a?".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace kestrova::platform::fake
