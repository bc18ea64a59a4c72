#pragma once
// The program's running record: every line goes to the day's file in "Logs"
// under the program folder and, filtered by a level the user picks, to the
// journal list of the main window.
//
// Main thread only: the list is a widget and nothing here is locked. The worker
// thread journals through the main-thread queue. A debug build asserts that
// every call comes from the thread that made the journal.
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/DateTime.h"

// The main window's journal list: adds the line as its last item and selects it.
class IJournalSink {
public:
    virtual ~IJournalSink() = default;
    virtual void ShowLine(const std::string& line) = 0;
};

// Line kinds; callers may pass any int: every kind but 2 is tagged "[err] ".
enum : int { LogError = 1, LogInfo = 2 };

class TJournal {
public:
    using Clock = std::function<DateTime()>;

    explicit TJournal(Clock clock = &DateTime::Now);
    ~TJournal();
    TJournal(const TJournal&) = delete;
    TJournal& operator=(const TJournal&) = delete;

    // Creates "Logs" under the folder and opens today's file ("yyyy_mm_dd.txt")
    // for appending. On failure shows the system's error text and goes on without
    // a file; a file that cannot be opened is also journalled to the list.
    bool Open(const std::filesystem::path& programFolder);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::filesystem::path& FileName() const { return fileName_; }

    // "hh:nn:ss --> [inf] text" (or "[err] "), written to the file with CR LF
    // in Windows-1251, and listed when kind <= Level(). A line that the file did
    // not take whole, or took only with characters replaced, is listed at every
    // level behind a warning prefix; the next line tries the file again.
    void Write(const std::string& text, int kind);

    // 2 all lines, 1 errors only, 0 none; 0 until the main window sets it.
    int Level() const { return level_; }
    void SetLevel(int level) { level_ = level; }
    void SetSink(IJournalSink* sink) { sink_ = sink; }

    // The line as the list shows it, without CR LF.
    static std::string FormatLine(const DateTime& time, const std::string& text, int kind);

private:
    void AssertOwnThread() const;

    std::thread::id owner_ = std::this_thread::get_id();
    Clock clock_;
    int fd_ = -1;
    int level_ = 0;
    IJournalSink* sink_ = nullptr;
    std::filesystem::path fileName_;
};

// The program-wide journal and the operations every subsystem calls.
TJournal& Journal();
void WriteToLog(const std::string& text, int kind);
void OpenLogFile();  // the main window's first show: today's file under the program folder
void CloseLogFile(); // the main window's close, after the closing line
