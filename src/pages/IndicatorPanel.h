#pragma once
// The four indicator fields under the pages and the indicator log: every poll
// cycle that carries the indicator reads refreshes the status box (through
// the errors page), the fields, and writes a log line while the log is on.
#include <array>
#include <cstdint>
#include <functional>

#include "pages/PageHost.h"
#include "window/model/IndicatorLogLines.h"
#include "window/model/OncePerCause.h"

class ErrorsPage;

class IndicatorPanel : public IFeaturePage {
public:
    explicit IndicatorPanel(ErrorsPage& errors) : errors_(errors) {}
    void Attach(PageHost& host, CompletionRefreshers& refreshers) override;

    // Field 0 to 3 shows the stored value of its chosen quantity.
    void UpdateIndicator(int field);
    // One data line, led by the header after each switching-on. A write that
    // did not take every byte switches the log off and journals why.
    void WriteIndicatorLogRow();
    // A poll cycle that read nothing of the device's but did poll (its
    // answers were greyed): while the log is on, its line of "-----".
    void WriteUnreadCycleRow();

    // The clock of the log lines; tests fix it.
    std::function<DateTime()> Now = &DateTime::Now;

private:
    // Gives the field's labels room for the chosen quantity's widest texts.
    void ReserveRoom(int field, int item);
    // What a field's labels were last given room for.
    struct Room {
        int item = -2;
        int language = -1;
        const ValueService* binding = nullptr;
        friend bool operator==(const Room&, const Room&) = default;
    };

    PageHost* host_ = nullptr;
    std::array<Room, 4> rooms_{};
    ErrorsPage& errors_;
    TIndicatorLog log_;
    std::uint64_t openingsSeen_ = 0;
    OncePerCause causes_;
};
