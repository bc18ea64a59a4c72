#pragma once
// The journal files viewer: the day files of the journal folder, and the
// chosen one's lines. Today's file is the one being written and is refused.
#include <filesystem>
#include <functional>

#include "platform/DateTime.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/Memo.h"

class TFormLogFiles : public TForm {
public:
    explicit TFormLogFiles(QWidget* owner);

    TListBox* FileListBox1 = nullptr;
    TMemo* Memo1 = nullptr;
    TButton* Button1 = nullptr; // "Закрыть"

    // The folder whose "*.txt" files are listed; the list follows at each show.
    void SetFolder(const std::filesystem::path& folder);
    void FillFileList();

    void FormShow(TObject* sender);
    void FileListBox1Click(TObject* sender);

    // For tests: the day the viewer takes for today.
    std::function<DateTime()> Today = &DateTime::Now;

private:
    void BuildContents();
    std::filesystem::path folder_;
};

extern TFormLogFiles* FormLogFiles;
