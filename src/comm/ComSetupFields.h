#pragma once
// The controls of the link setup form as plain data: the working copy of the
// link settings between the settings file and the active link. The form shows
// and edits these; loading, saving and applying work on them without Qt.
#include <string>
#include <vector>

// A drop-down list: its entries and the selected one (-1: none).
struct ComboList {
    std::vector<std::string> items;
    int selected = -1;
    bool sorted = false; // entries added later take their sorted place

    std::string Text() const { return selected >= 0 && selected < static_cast<int>(items.size()) ? items[selected] : ""; }
};

struct ComSetupFields {
    std::string address;       // slave address
    std::string answerTimeout; // ms
    ComboList ports{{}, -1, true};
    ComboList baudRates{{"1200", "2400", "4800", "9600", "14400", "19200", "28800", "38400", "57600", "115200"}, -1,
                        false};
    bool oneStopBit = true;    // "1 бит"
    bool twoStopBits = false;  // "2 бита"
    int parity = -1;           // 0 none, 1 odd, 2 even; -1 nothing chosen
    bool mmiMap = false;       // "MM": the device speaks the MMI register map
};
