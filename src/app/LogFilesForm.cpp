/*
 * Lists the .txt files of one folder and shows the clicked one as read-only text. SetFolder just
 * stores the path while the contents are unbuilt; once they exist it refills the list at once, as
 * every show does. A click joins folder_ with the item's bare file name, so the list has to be
 * refilled whenever the folder changes.
 */
#include "app/LogFilesForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "window/MainState.h"
#include "lib/Exception.h"
#include "platform/Codepage.h"
#include "platform/DialogService.h"
#include "platform/StringTable.h"

TFormLogFiles* FormLogFiles = nullptr;

TFormLogFiles::TFormLogFiles(QWidget* owner) : TForm("FormLogFiles", owner)
{
    FormLogFiles = this;
    OnShow = [this](TObject* sender) { FormShow(sender); };
    BuildContentsWhenNeeded([this] { BuildContents(); });
}

void TFormLogFiles::BuildContents()
{
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    FileListBox1 = new TListBox(this, "FileListBox1");
    FileListBox1->setFixedWidth(170);
    FileListBox1->OnClick = [this](TObject* sender) { FileListBox1Click(sender); };
    Memo1 = new TMemo(this, "Memo1");
    Memo1->SetReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    row->addWidget(FileListBox1);
    row->addWidget(Memo1, 1);
    outer->addLayout(row, 1);
    Button1 = new TButton(this, "Button1");
    Button1->OnClick = [this](TObject*) { Close(); };
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    outer->addLayout(buttons);
    resize(820, 473);
    ApplyCaptions();
}

void TFormLogFiles::SetFolder(const std::filesystem::path& folder)
{
    folder_ = folder;
    // Each show lists the folder again: a form not built yet has no list.
    if (ContentsBuilt())
        FillFileList();
}

void TFormLogFiles::FillFileList()
{
    EnsureBuilt();
    std::vector<std::string> names;
    // With the error code passed, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            names.push_back(entry.path().filename().string());
    // Directory iteration has no set order; names of the form yyyy_mm_dd sort by date as plain
    // text.
    std::sort(names.begin(), names.end());
    FileListBox1->SetItems(names);
}

void TFormLogFiles::FormShow(TObject*)
{
    // Keeps the current width but puts the height back on each show.
    resize(width(), 473);
    FillFileList();
}

void TFormLogFiles::FileListBox1Click(TObject*)
{
    const int index = FileListBox1->ItemIndex();
    if (index < 0)
        return;
    const std::string name = FileListBox1->Item(index);
    // The current day's file is answered with a message, and the memo keeps its earlier text.
    if (name == FormatDateTime("yyyy_mm_dd", Today()) + ".txt") {
        Dialogs().MessageBox(LoadStr(600), MessageCaption, MB_OK);
        return;
    }
    // Binary mode hands the decoder the bytes unaltered, so line ends are reduced afterwards:
    // "a\r\nb\r\n" becomes "a\nb\n", then "a\nb".
    std::ifstream file(folder_ / name, std::ios::binary);
    if (!file)
        throw Exception("Cannot open file " + (folder_ / name).string());
    std::ostringstream bytes;
    bytes << file.rdbuf();
    std::string text = DecodeFileText(bytes.str());
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    if (!text.empty() && text.back() == '\n')
        text.pop_back(); // the last line's end starts no line of its own
    Memo1->ClearLines();
    Memo1->setPlainText(QString::fromStdString(text));
    Memo1->SetFocus();
}
