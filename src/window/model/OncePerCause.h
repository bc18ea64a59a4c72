#pragma once
// A refresher that meets bad device data runs every poll cycle; it reports each
// cause once, not once a cycle, so the journal stays readable.
#include <functional>
#include <set>
#include <string>

class OncePerCause {
public:
    using Reporter = std::function<void(const std::string&)>;

    // By default an error line of the journal (main thread only).
    OncePerCause();
    explicit OncePerCause(Reporter report) : report_(std::move(report)) {}

    // Reports `text` unless `cause` was reported since the last Forget.
    void Report(const std::string& cause, const std::string& text);
    // A new connection: every cause may be reported again.
    void Forget() { seen_.clear(); }

private:
    Reporter report_;
    std::set<std::string> seen_;
};
