#pragma once
// One entry of the compiled-in tables: a text by id, a caption by form and
// control. The tables hold them; the platform's string table joins them.

struct StringEntry {
    int id;
    const char* text; // UTF-8
};

struct CaptionEntry {
    const char* form;
    const char* control;
    const char* caption; // UTF-8
};
