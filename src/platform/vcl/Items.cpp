/*
 * Converts item lists between standard strings, read and written as UTF-8, and Qt's, keeping their
 * order.
 */
#include "platform/vcl/Items.h"

QStringList ToQStringList(const std::vector<std::string>& items)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string& item : items)
        out << QString::fromStdString(item);
    return out;
}

std::vector<std::string> ToStdStrings(const QStringList& items)
{
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(items.size()));
    for (const QString& item : items)
        out.push_back(item.toStdString());
    return out;
}

// Empty parts stay: "a\n\nb" gives three items, and empty input gives one empty item.
QStringList SplitLines(const std::string& lines) { return QString::fromStdString(lines).split(u'\n'); }
