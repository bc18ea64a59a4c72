#pragma once
// What the feature pages (live data, charts, poll list, ADC codes, errors,
// indicator, register pages, tables, signals) know of the main window: the
// sheets and controls they are built on, the window's mode and waits, the
// start of an operation, the offer to connect, the status lamps and the few
// timers they drive. The main window implements PageHost; the pages see
// nothing else of it. Each page brings one IFeaturePage, attached once the
// window's frame exists, and registers there the refreshers a completed plan
// runs by its request-mask bit. GUI thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comm/PlanRequestMask.h"
#include "platform/vcl/Component.h"

struct ValueService;
class CommunicationPlan;
class PlanWaiter;
class TComboBox;
class TControl;
class TGroupBox;
class TLabel;
class TTabSheet;
struct ErrorIndicator;
enum class WorkMode : std::uint8_t;

// What a poll cycle may read besides the indicator and the errors, each as a
// page's check box allows it.
enum class PollSource : std::uint8_t { PollList, LiveData, Charts, AdcCodes };

// One indicator field: the chosen quantity, its value and its unit.
struct IndicatorField {
    TGroupBox* group = nullptr;
    TComboBox* selector = nullptr;
    TLabel* value = nullptr;
    TLabel* unit = nullptr;
};

class PageHost {
public:
    virtual ~PageHost() = default;

    // --- what the pages are built on ---
    // The page control's sheet of that name (the page index table's names).
    virtual TTabSheet* Sheet(std::string_view sheetName) const = 0;
    virtual TTabSheet* Sheet(int pageIndex) const = 0;
    virtual TTabSheet* ActiveSheet() const = 0;
    // A control the sheet tables made, by name; null when none did.
    virtual TControl* Control(std::string_view name) const = 0;
    template <typename T>
    T* ControlAs(std::string_view name) const
    {
        return dynamic_cast<T*>(Control(name));
    }
    // Runs `use` once the sheet tables' controls exist: the window builds
    // them after its first paint, so a page's Attach hooks them through this.
    virtual void WithControls(std::function<void()> use) = 0;
    // The four fields under the pages.
    virtual std::span<const IndicatorField> IndicatorFields() const = 0;

    // --- the window's run ---
    virtual WorkMode Mode() const = 0;
    // The synchronous waits of the window: it keeps painting, user input
    // waits, and its timers skip their ticks meanwhile.
    virtual const PlanWaiter& Waiter() const = 0;
    // Hands the filled operation plan to the worker under the window's
    // operation timer, which runs the completion.
    virtual void StartOperation() = 0;
    // StartOperation for a fetch that a poll cycle would disturb: none runs
    // until the operation has ended, however it ends (completed, timed out,
    // or dropped going off line).
    virtual void StartOperationWithoutPoll() = 0;
    // Off line: asks to connect; yes keeps `handler` for after the first
    // completed operation, no selects the page still shown again.
    virtual void OfferToGoOnline(TNotifyEvent handler) = 0;
    // In file mode, once the operation plan's run is over: the text that
    // tells that the image refused its writes because the file changed since
    // its values were read (text 3308 and the file's name); else nullopt.
    virtual std::optional<std::string> ImageWriteRefusal() const = 0;
    // The re-read timer of the register pages: its tick and whether it runs.
    virtual void SetRegisterRefresh(std::function<void()> tick) = 0;
    virtual void EnableRegisterRefresh(bool on) = 0;
    // Runs `then` after each language switch, once the window has re-applied
    // its captions.
    virtual void AfterLanguageSwitch(std::function<void()> then) = 0;
    // The window's shared change handler: marks the sender, enables the save panel.
    virtual void AnyEditChange(TObject* sender) = 0;

    // --- whether the values are the device's current ones ---
    // The window's run state answers these. False while the device is
    // silent, its replies refused, its port lost or the poll stopped: no row,
    // point or file line is added then, and what stands looks stale.
    virtual bool ValuesCurrent() const = 0;
    // Counts the spells of current values: a trend whose last point is of an
    // earlier spell breaks its line before the next one.
    virtual std::uint32_t CurrentSpell() const = 0;
    // When the poll cycle judged last was started (a TDateTime; the one being
    // completed while its refreshers run): a value stamped earlier was not
    // read in it, however the cycle went.
    virtual double PollCycleStart() const = 0;
    // Runs `then` after every change of the run state's view: the values
    // becoming current or stopping being so, part of the poll failing or
    // answering again, going off line.
    virtual void AfterRunStateChange(std::function<void()> then) = 0;

    // --- lamps ---
    // The status box under the pages follows the device's error notice.
    virtual void ShowErrorLamp(const ErrorIndicator& lamp) = 0;
    // The colour a status lamp shows for the device's notice `lamp` in the
    // run state: none (white) without current values, yellow while part of
    // the poll fails, else the notice's own. Every lamp asks this.
    virtual std::optional<std::uint32_t> LampColour(const ErrorIndicator& lamp) const = 0;
    // The micro-switch boxes from the stored switch-state word.
    virtual void UpdateMicroSwitchesStates() = 0;
    virtual void FocusPageTree() = 0;
    // The indicator log is on; StopIndicatorLog switches it off as its menu item does.
    virtual bool IndicatorLogOn() const = 0;
    virtual void StopIndicatorLog() = 0;

    // --- what the binding tables say of a parameter ---
    // Its value as the window shows it (`dsp`: of the DSP set); empty while
    // the window has no binding tables.
    virtual std::string ParamValueText(bool dsp, const std::string& name, unsigned flags) const = 0;
    // Its value service and display format in the processor module's tables;
    // null and empty when it is not bound.
    virtual const ValueService* ParamValueService(const std::string& name) const = 0;
    virtual std::string ParamFormat(const std::string& name) const = 0;
    // The texts of its widest values (TDataControl::WidestValueTexts); none
    // while the window has no binding tables.
    virtual std::vector<std::string> WidestValueTexts(const std::string& name) const = 0;

    // --- what the pages offer the poll cycle ---
    // A page's check box: the cycle reads `source` while one offered for it is checked.
    virtual void OfferPollSwitch(PollSource source, std::function<bool()> checked) = 0;
    // The names of a poll list; the poll-list read carries every list offered.
    virtual void OfferPollParams(std::function<std::vector<std::string>()> names) = 0;
};

// Whether the processor-module value `name` was read in the poll cycle judged
// last while the values are current: only such a value makes a row, a point
// or a file line, and any other shown stands greyed.
bool ReadThisCycle(const PageHost& host, const std::string& name);

// What the completion of a plan runs for one mask bit.
using CompletionRefresher = std::function<void(CommunicationPlan& plan)>;

// The refreshers by mask bit. Unset entries do nothing.
class CompletionRefreshers {
public:
    // Replaces the refresher of one bit; a value that is not a single known
    // bit throws std::invalid_argument.
    void Set(std::uint16_t bit, CompletionRefresher refresher);
    bool Has(std::uint16_t bit) const;

    // The read refreshers of `mask`, in their fixed order: live data, charts,
    // poll list, indicator, errors page, PWL points, target fluid, carrier
    // fluid, GFM polynomials.
    void RunReadRefreshers(std::uint16_t mask, CommunicationPlan& plan) const;
    // The signals: the source signals, or else the filtered ones.
    void RunSignalRefreshers(std::uint16_t mask, CommunicationPlan& plan) const;
    // The bit's refresher alone (the link-settings step).
    void Run(std::uint16_t bit, CommunicationPlan& plan) const;

    static constexpr std::array<std::uint16_t, 9> kReadOrder = {
        LiveData, Charts, PollList, Indicator, Errors, PwlPoints, TargetFluid, CarrierFluid, GfmPoly};

private:
    static int Slot(std::uint16_t bit); // -1 when not a single bit
    std::array<CompletionRefresher, 16> table_{};
};

// One feature page as the main window attaches it. What a page offers beyond
// its refreshers it offers through the host; what the window must ask a
// particular page it asks that page's own type.
class IFeaturePage {
public:
    virtual ~IFeaturePage() = default;

    // Called once when the main window has built its frame: register the
    // page's refreshers and find the page's controls.
    virtual void Attach(PageHost& /*host*/, CompletionRefreshers& /*refreshers*/) {}

    // The device the pages showed went, or its description changed: drop
    // what was shown of it, and let its bad data be journalled again.
    virtual void ForgetDevice() {}
};
