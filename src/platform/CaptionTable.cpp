/*
 * Keeps captions by form and control name, both matched without regard to the case of ASCII
 * letters, through one joined key that adding and finding share.
 */
#include "platform/ResourceTables.h"

std::string CaptionTable::Key(std::string_view form, std::string_view control)
{
    std::string key;
    key.reserve(form.size() + control.size() + 1);
    for (char c : form)
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    key += '\n'; // no name holds a line break
    for (char c : control)
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return key;
}

// The first caption wins: a duplicate key gives false and changes nothing.
bool CaptionTable::Add(std::string_view form, std::string_view control, std::string caption)
{
    return captions_.emplace(Key(form, control), std::move(caption)).second;
}

const std::string* CaptionTable::Find(std::string_view form, std::string_view control) const
{
    auto it = captions_.find(Key(form, control));
    return it == captions_.end() ? nullptr : &it->second;
}
