#pragma once
// One parameter of a register map and its texts.
#include <cstdint>
#include <string_view>

// Type codes of the processor-module map.
enum : std::uint32_t {
    PM_TYPE_UINT16 = 0,  // one register: an integer, a code or a bit set
    PM_TYPE_INT32 = 1,   // two registers
    PM_TYPE_CHARS = 2,   // one register holding two text characters
    PM_TYPE_FLOAT = 3,   // two registers, IEEE-754 single precision
    PM_TYPE_SECTION = 5, // section header, never a parameter
};

// Type codes of the measuring-module (DSP) map: bits 5 to 7 of the byte whose
// bits 0 to 4 carry the value's byte length in the DSP requests.
enum : std::uint32_t {
    DSP_TYPE_DOTTED = 0, // a three-part value packed into one word (manufacture date)
    DSP_TYPE_UINT8 = 32,
    DSP_TYPE_INT16 = 64,
    DSP_TYPE_UINT16 = 96,
    DSP_TYPE_INT32 = 128,
    DSP_TYPE_UINT32 = 160,
    DSP_TYPE_FLOAT = 192,
    DSP_TYPE_SECTION = 224,
};

// Rights: `access` is the right at user level 1 (1 read-only, 2 read and write);
// byte 1 of `flags` is the right at level 2 and byte 0 at level 3
// (0 hidden, 1 visible and read-only, 2 visible and writable).
enum : std::uint32_t { ACCESS_READ = 1, ACCESS_WRITE = 2 };

constexpr bool IsSectionHeaderType(std::uint32_t type)
{
    return type == PM_TYPE_SECTION || type == DSP_TYPE_SECTION;
}

// Two registers in the processor-module map.
constexpr bool IsTwoRegisterType(std::uint32_t type)
{
    return type == PM_TYPE_INT32 || type == PM_TYPE_FLOAT;
}

// The texts point at static storage that lives for the whole run; none is
// null, the short names and hints may be empty. Copied by value, never freed.
struct tParamTextRecord {
    const char* name = "";  // the parameter name again; a long title for a section header
    std::uint32_t flags = 0;
    const char* ruName = "";
    const char* ruHint = "";
    const char* enName = "";
    const char* enHint = "";

    // Language 1 is English, any other value Russian.
    const char* GetName(int language) const { return language == 1 ? enName : ruName; }
    const char* GetHint(int language) const { return language == 1 ? enHint : ruHint; }
};

constexpr std::uint32_t kParamNameSize = 128;

// One record of a built-in set, as compiled into the program.
struct tParamStaticRecord {
    char name[kParamNameSize] = {};
    std::uint32_t length = 0;
    std::uint32_t type = 0;
    std::uint32_t access = 0;
    std::uint32_t address = 0;
};

struct tParam {
    char name[kParamNameSize] = {}; // empty marks an empty slot
    std::uint32_t length = 0;       // DSP map: the value's byte length; 0 in the processor-module map
    std::uint32_t type = 0;
    std::uint32_t access = 0;
    std::uint32_t address = 0;      // PM: first holding register; DSP: number in the module's map
    tParamTextRecord text;

    bool IsEmpty() const { return name[0] == '\0'; }
    void Assign(const tParamStaticRecord& record, const tParamTextRecord& textRecord);
};

// Parameters the program keeps for level 1 whatever rights a description
// gives them: the fixed-value settings, whose page controls only a level-1
// build shows. Every road that writes a parameter by name (the register page,
// the register dump, the tools' checks) asks IsParamWritable, so none opens
// them below level 1.
inline constexpr std::string_view kFactoryOnlyParams[] = {"AssignParamFixed", "ParamFixed"};
bool IsFactoryOnlyParam(const tParam& param);

// Level 2: byte 1 of `flags` is 2; level 3: byte 0 is 2 (a factory-only
// parameter never at either); any other level: `access` is 2.
bool IsParamWritable(const tParam& param, int userLevel);
// Level 1 always; level 2 byte 1 of `flags` at least 1; level 3 byte 0 at least 1; else never.
bool IsParamVisibleAt(const tParam& param, int userLevel);
