/*
 * Words the state of the poll for the journal and for the status panel. Both PollVerdictLines
 * overloads go through VerdictLines, which takes the lines of ended and continuing faults from
 * FaultCountLines and then adds the starting ones itself. RunStatusText turns a run view into the
 * panel's short text and its tip. The journal and the panel share RepliesRefusedText and
 * UnsentText, so a fault reads the same in both. Nothing is remembered between calls: counts,
 * codes and figures come in with the arguments.
 */
#include "app/PollFaultTexts.h"

#include <cstdio>

#include "lib/Journal.h"
#include "platform/StringTable.h"

namespace {
constexpr int kTextConnected = 6;
constexpr int kTextOverBudget = 115;
constexpr int kTextNoAnswer = 116;
constexpr int kTextCycleLate = 121;
constexpr int kTextPartFailed = 122;
constexpr int kTextFaultEnded = 3320; // "Прекратилось (повторов: " before the count

// What was wrong with refused replies, in few words: the panel has no room
// for the code's whole text, which its tip and the journal give.
std::string RefusalInBrief(ModbusResult code)
{
    switch (code) {
    case MODBUS_WRONG_LENGTH: return LoadStr(kTextRefusedLength);
    case MODBUS_OTHER_SLAVE: return LoadStr(kTextRefusedAddress);
    case MODBUS_BAD_CRC: return LoadStr(kTextRefusedCrc);
    case MODBUS_REPLY_MISMATCH: return LoadStr(kTextRefusedMismatch);
    case MODBUS_REPLY_TOO_LONG: return LoadStr(kTextRefusedTooLong);
    case MODBUS_PROBE_SPOILT: return LoadStr(kTextRefusedProbe);
    default: break;
    }
    // Neither a listed refusal nor a device exception: there is no brief wording, so the panel
    // gets the code's whole text after all.
    if (!IsDeviceException(code))
        return GetModbusErrorText(code);
    // Room for two digits and the terminator, with one byte to spare: code 2 becomes "02".
    // snprintf is given the array's size, so a larger code would be cut and not overrun it.
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(code));
    return LoadStr(kTextRefusedException) + hex;
}
} // namespace

std::string RepliesRefusedText(ModbusResult code)
{
    return LoadStr(kTextRepliesRefused) + GetModbusErrorText(code);
}

std::string LateRepliesText(unsigned latenessMs, unsigned waitMs)
{
    std::string line = LoadStr(kTextLateReplies);
    // The two figures appear together or not at all. With 1200 and 1000 both numbers follow the
    // hint; with a lateness of 0 the hint stands alone and waitMs is ignored.
    if (latenessMs > 0)
        line += LoadStr(kTextLatenessMeasured) + std::to_string(latenessMs) + LoadStr(kTextLatenessWait) +
                std::to_string(waitMs) + LoadStr(kTextLatenessEnd);
    return line;
}

std::string UnsentText(ModbusResult cause)
{
    switch (cause) {
    case MODBUS_LINE_NOT_QUIET: return LoadStr(kTextLineNotQuiet);
    case MODBUS_NOT_PROVEN: return LoadStr(kTextLineNotProven);
    // Any cause other than the two above is told as a poll cut short.
    default: return LoadStr(kTextPollCutShort);
    }
}

std::vector<JournalLine> FaultCountLines(const EndedPollFaults& counts, bool over, unsigned latenessMs, unsigned waitMs)
{
    std::vector<JournalLine> lines;
    // Presence decides, not the number: an absent count adds no line, while a count of 0 would add
    // one. The loaded prefix opens a bracket that the "): " here closes, so a changed prefix text
    // must still end inside that bracket.
    const auto tell = [&](const std::optional<unsigned>& count, const std::string& text) {
        if (count)
            lines.push_back({LoadStr(over ? kTextFaultEnded : kTextFaultGoesOn) + std::to_string(*count) + "): " + text,
                             over ? LogInfo : LogError});
    };
    tell(counts.silentCycles, LoadStr(kTextNoAnswer));
    tell(counts.refusedCycles, RepliesRefusedText(counts.refusal));
    tell(counts.unsentCycles, UnsentText(counts.unsent));
    tell(counts.lateTicks, LoadStr(kTextCycleLate));
    tell(counts.overBudgetTicks, LoadStr(kTextOverBudget));
    tell(counts.partialCycles, LoadStr(kTextPartFailed));
    tell(counts.lateReplyCycles, LateRepliesText(latenessMs, waitMs));
    return lines;
}

namespace {
// `newFigure`: the late replies' count where their goes-on line gives the
// lateness, due or not.
std::vector<JournalLine> VerdictLines(const PollVerdict& verdict, unsigned latenessMs, unsigned waitMs,
                                      std::optional<unsigned> newFigure)
{
    // No lateness is passed, so late replies that are over are told by their count without
    // figures.
    std::vector<JournalLine> lines = FaultCountLines(verdict.ended, true);
    // A copy, because the late replies' count may be replaced below. The replacement can also
    // bring in a line that the verdict alone did not ask for.
    EndedPollFaults goingOn = verdict.goingOn;
    if (newFigure)
        goingOn.lateReplyCycles = newFigure;
    // The lateness goes along only with a new figure. Otherwise 0 is passed, which keeps the
    // figures out of a late-reply line that is due by its count alone.
    for (JournalLine& line : FaultCountLines(goingOn, false, newFigure ? latenessMs : 0, waitMs))
        lines.push_back(std::move(line));
    // A device that sends bytes is no silent one: what its replies were is told instead.
    if (verdict.silenceStarted)
        lines.push_back({LoadStr(kTextNoAnswer), LogError});
    // Each start is tested by itself, so one cycle can add several of these lines; the order of
    // the tests is their order in the result.
    if (verdict.refusalStarted)
        lines.push_back({RepliesRefusedText(verdict.refusal), LogError});
    if (verdict.unsentStarted)
        lines.push_back({UnsentText(verdict.unsent), LogError});
    if (verdict.partialStarted)
        lines.push_back({LoadStr(kTextPartFailed), LogError});
    // How late, as the link measured it: what the answer time-out must at least become.
    if (verdict.lateRepliesStarted)
        lines.push_back({LateRepliesText(latenessMs, waitMs), LogError});
    // The poll's own delay, when nothing the cycle met explains it.
    if (verdict.lateTicksStarted)
        lines.push_back({LoadStr(kTextCycleLate), LogError});
    if (verdict.overBudgetStarted)
        lines.push_back({LoadStr(kTextOverBudget), LogError});
    return lines;
}
} // namespace

std::vector<JournalLine> PollVerdictLines(const PollVerdict& verdict, unsigned latenessMs, unsigned waitMs)
{
    // Without a new figure, a lateness given here shows only if late replies start in this cycle;
    // a continuing fault is told by its count.
    return VerdictLines(verdict, latenessMs, waitMs, std::nullopt);
}

std::vector<JournalLine> PollVerdictLines(const PollVerdict& verdict, const LateRepliesTold& told)
{
    return VerdictLines(verdict, told.LatenessMs(), told.WaitMs(), told.NewFigure());
}

std::optional<PanelText> RunStatusText(const RunView& view, const std::string& lateTip)
{
    // For states whose short text already says everything: the panel and its tip get the same
    // string.
    const auto same = [](std::string text) { return PanelText{text, text}; };
    switch (view.link) {
    case LinkState::Connected: return same(LoadStr(kTextConnected));
    case LinkState::PartlyAnswered: return same(LoadStr(kTextPartlyAnswered));
    // Silent and Lost share one text, as ReadLate and AnswersLate do below; the panel does not
    // tell them apart.
    case LinkState::Silent:
    case LinkState::Lost: return same(LoadStr(kTextNoAnswer));
    case LinkState::Refused:
        // Handled ahead of the general form because its short text stands alone, without the
        // prefix and brief reason used below. The tip keeps the usual wording for refused replies.
        if (view.refusal == MODBUS_UNDRAWN_ANSWERS)
            return PanelText{LoadStr(kTextUndrawnAnswers), RepliesRefusedText(view.refusal)};
        return PanelText{LoadStr(kTextRepliesRefused) + RefusalInBrief(view.refusal), RepliesRefusedText(view.refusal)};
    case LinkState::ReadLate:
    case LinkState::AnswersLate: return PanelText{LoadStr(kTextAnswersLate), lateTip};
    case LinkState::Unsent: return same(UnsentText(view.unsent));
    case LinkState::Overdue: return same(LoadStr(kTextCycleOverdue));
    case LinkState::Held: return same(LoadStr(kTextPollHeld));
    default: return std::nullopt;
    }
}
