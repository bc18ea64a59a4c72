#pragma once
// Item lists as the language module writes them: one item a line.
#include <QStringList>
#include <string>
#include <vector>

QStringList ToQStringList(const std::vector<std::string>& items);
std::vector<std::string> ToStdStrings(const QStringList& items);
QStringList SplitLines(const std::string& lines);
