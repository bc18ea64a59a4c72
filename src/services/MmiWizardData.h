#pragma once
// The MMI register-map wizard's fixed data: its pages, the parameters each
// page shows and writes, the values the emulated map requires, the totalizer
// units derived from the flow units, the unit menus that follow an assignment,
// the items the map refuses, and the names and labels of the result table.
#include <cstdint>
#include <span>
#include <string>

inline constexpr int kMmiPageCount = 18;
inline constexpr int kMmiStageCount = 16;
inline constexpr int kMmiFirstWrittenPage = 2;
inline constexpr int kMmiLastWrittenPage = 15;
inline constexpr int kMmiResultPage = 16;
inline constexpr int kMmiFinalPage = 17;

enum class MmiControlKind { Combo, Edit, ValueLabel };

// One bound value control of a page, in the page's control order.
struct MmiControl {
    int page;
    const char* param;
    const char* control;
    MmiControlKind kind;
};
std::span<const MmiControl> MmiControls();

struct MmiPage {
    const char* sheet;
    int titleText; // also the subtitle's id less 20
};
std::span<const MmiPage> MmiPages();

// "Этап i из 16. <title>" for the stage pages, the title alone on pages 0 and
// 17; `text` reads the string table.
std::string MmiPageTitle(int page, std::string (*text)(int id));
int MmiSubtitleText(int page);
int MmiResultHeadingText(int page);

// The parameters the write sends, in composed order: pages 2 to 15, each in
// control order. The plan runs from last to first, so "FloatByteOrder" goes last.
std::span<const char* const> MmiWrittenParams();

// The MMI map's name of a parameter ("---" where it has none) and its short
// label (language 1 English, else Russian); "Error" for a name not in the table.
std::string MmiRegisterName(const std::string& param);
std::string MmiParamLabel(const std::string& param, int language);

// The unit parameter whose menu lists the units of an assignment; null for
// "not used" and unknown values.
const char* MmiTotalUnitMenuParam(unsigned assignment);  // totalizers
const char* MmiCutoffUnitMenuParam(unsigned assignment); // low-flow cutoff

// The item indexes the MMI map does not allow in a combo box (by control name).
bool IsMmiItemRefused(const std::string& control, int index);

// The four totalizers' parameter names.
struct MmiTotalizer {
    const char* assign;
    const char* unit;
    const char* reset;
    const char* total;
    const char* overflow;
};
const MmiTotalizer& MmiTotalizerOf(int number); // 1 to 4
