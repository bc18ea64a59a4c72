#pragma once
// Counts the opens of one file through inotify, so a test can tell a reader
// that reads a file once from one that reads it again for every value. The
// file's folder is watched, and the opens of that name counted: a file that a
// write replaced by a rename is counted on.
#include <filesystem>
#include <stdexcept>
#include <string>

#include <sys/inotify.h>
#include <unistd.h>

class FileOpenCounter {
public:
    explicit FileOpenCounter(const std::filesystem::path& file)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(file.filename().string())
    {
        // Closes are watched too: inotify merges an event with an identical one
        // still queued, so opens follow each other only with a close between.
        const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
        if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE) < 0)
            throw std::runtime_error("cannot watch " + folder.string());
    }
    ~FileOpenCounter() { ::close(fd_); }
    FileOpenCounter(const FileOpenCounter&) = delete;
    FileOpenCounter& operator=(const FileOpenCounter&) = delete;

    // The opens since the last call (inotify queues the event within the open itself).
    int Opens()
    {
        alignas(inotify_event) char buffer[4096];
        int opens = 0;
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                opens += (event->mask & IN_OPEN) != 0 && event->len > 0 && name_ == event->name;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opens;
    }

private:
    int fd_;
    std::string name_;
};
