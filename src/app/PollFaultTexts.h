#pragma once
// What the journal and status panel 1 say of the poll: the lines that a
// judged cycle's faults ask for, and the text of each link state on line.
// Both come from the run state's verdicts and view, so that the status bar
// tells what the journal tells.
#include <optional>
#include <string>
#include <vector>

#include "app/LateReplyMeasure.h"
#include "app/WindowRunState.h"
#include "comm/ModbusResult.h"

// Texts of the poll's link states and faults beyond the program's own table.
enum : int {
    kTextRepliesRefused = 3340,   // the code's text follows
    kTextPartlyAnswered = 3341,   // status panel 1
    kTextLateReplies = 3342,      // the hint to raise the answer time-out
    kTextLatenessMeasured = 3343, // when the late reply came (ms after its request),
    kTextLatenessWait = 3344,     // the answer time-out it is set against (ms)
    kTextLatenessEnd = 3345,
    kTextFaultGoesOn = 3360,      // a flapping fault's count, then its text
    kTextLineNotQuiet = 3361,     // why a cycle sent nothing
    kTextLineNotProven = 3362,
    kTextPollCutShort = 3363,
    kTextAnswersLate = 3364,      // status panel 1: the device answers after the answer wait
    kTextRefusedLength = 3365,    // status panel 1: what was wrong with refused replies
    kTextRefusedAddress = 3366,
    kTextRefusedCrc = 3367,
    kTextRefusedMismatch = 3368,
    kTextRefusedTooLong = 3369,
    kTextRefusedException = 3370, // two hex digits follow
    kTextRefusedProbe = 3371,
    kTextCycleOverdue = 3372,     // status panel 1: the cycle outlived the values' bound, nothing tells why yet
    kTextPollHeld = 3373,         // status panel 1: the poll was held past the values' bound
    kTextUndrawnAnswers = 3380,   // status panel 1: the line carries answers no request drew
};

// "Ответы расходомера не приняты: " and the text of `code`.
std::string RepliesRefusedText(ModbusResult code);
// That the device answers after the answer wait and the setting to raise;
// with the lateness the link measured and the wait that reply missed (ms)
// unless the lateness is 0, not measured.
std::string LateRepliesText(unsigned latenessMs, unsigned waitMs);
// Why no request of a cycle went out, by the cause that held it back.
std::string UnsentText(ModbusResult cause);

struct JournalLine {
    std::string text;
    int kind = 0; // LogError or LogInfo
    friend bool operator==(const JournalLine&, const JournalLine&) = default;
};
// The count line of each fault in `counts`: "Прекратилось (повторов: N): "
// and its text when it is over, that it goes on while it flaps; the late
// replies' with the lateness and wait given (ms) unless the lateness is 0.
std::vector<JournalLine> FaultCountLines(const EndedPollFaults& counts, bool over, unsigned latenessMs = 0,
                                         unsigned waitMs = 0);
// Every line a judged cycle asks for, in order: the faults now over, those
// that go on, then those that start (late replies with the lateness measured).
std::vector<JournalLine> PollVerdictLines(const PollVerdict& verdict, unsigned latenessMs, unsigned waitMs);
// The same with the late figure `told` follows: a return of late replies
// longer than the figure journalled goes on with its own.
std::vector<JournalLine> PollVerdictLines(const PollVerdict& verdict, const LateRepliesTold& told);

// What status panel 1 shows of a run on line, and its tip, which tells all
// of it as the journal does (`lateTip` while the device answers late). The
// text is short enough to be read whole at 1024 x 768. None for the states
// whose text the mode displays set (off line, file mode, a stopped poll).
struct PanelText {
    std::string text, tip;
};
std::optional<PanelText> RunStatusText(const RunView& view, const std::string& lateTip);
