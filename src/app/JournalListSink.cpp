/*
 * Appends a line, then selects it by the updated count.
 */
#include "app/JournalListSink.h"

#include "platform/vcl/ListBox.h"

void JournalListSink::ShowLine(const std::string& line)
{
    list_.AddItem(line);
    list_.SetItemIndex(list_.ItemCount() - 1);
}
