// The poll-list page's profiles: named copies of the edited list and the two
// curve selectors in the settings file.
#include "window/MainState.h"
#include "pages/PollListPage.h"
#include "window/model/ProfileNames.h"
#include "platform/DialogService.h"
#include "platform/StringTable.h"

namespace {
constexpr int kTextProfileNamePrompt = 139;
constexpr int kTextProfileNameTaken = 191;
constexpr int kTextOldFormatProfile = 196;
constexpr const char* kFirstProfileName = "Profile_0";
} // namespace

// The one warning box of the profile handlers' refusals and failures, so a refused name, a failed
// save and a failed delete look alike.
void TPollListPage::ShowProfileFailure(const std::string& message)
{
    Dialogs().MessageBox(message, MessageCaption, MB_OK | MB_ICONWARNING);
}

// The profile store is made once, on the first call that gets a settings file, and reread on each
// call. Without a settings file profiles_ stays null, which is why the button handlers test it
// before they use it.
void TPollListPage::LoadProfilesList()
{
    if (!profiles_ && env_.settings)
        if (IniFile* settings = env_.settings())
            profiles_ = std::make_unique<TPollProfiles>(*settings);
    if (!profiles_)
        return;
    profiles_->Load();
    ListProfiles->SetItems(profiles_->Names());
}

void TPollListPage::EnableProfileControls(bool connected)
{
    for (TControl* control : std::initializer_list<TControl*>{ListProfiles, ButtonToProfile, ButtonFromProfile,
                                                              ButtonDelProfile})
        control->SetEnabled(connected);
}

// Runs from the name prompt through the name checks to the save. A cancelled prompt, a refused
// name or a cancelled overwrite question returns before anything is saved.
void TPollListPage::ButtonToProfileClick(TObject*)
{
    if (ListSelected->ItemCount() == 0 || !profiles_)
        return;
    const auto answer = Dialogs().InputQuery(MessageCaption, LoadStr(kTextProfileNamePrompt),
                                             MakeUniqueProfileName(profiles_->Names(), kFirstProfileName));
    if (!answer)
        return;
    // Confirming an emptied field is not a cancel: the profile takes the generated name that the
    // prompt had suggested.
    std::string name = answer->empty() ? MakeUniqueProfileName(profiles_->Names(), kFirstProfileName) : *answer;
    // A name the settings file cannot hold or that belongs to the program is
    // refused before it is compared with the profiles.
    if (const auto refusal = ProfileNameRefusal(name)) {
        ShowProfileFailure(*refusal);
        return;
    }
    if (ProfileExists(profiles_->Names(), name)) {
        switch (Dialogs().MessageBox(LoadStr(kTextProfileNameTaken), MessageCaption, MB_YESNOCANCEL | MB_ICONWARNING)) {
        case IDYES:
            break; // overwritten in place
        case IDNO:
            // "No" keeps the existing profile: the new one gets a free name derived from the typed
            // one.
            name = MakeUniqueProfileName(profiles_->Names(), name);
            break;
        default:
            return;
        }
    }
    // The selectors are stored as item positions, not as names; position 0 is "no parameter".
    PollProfile profile{ListSelected->Items(), ComboBoxParValRed->ItemIndex(), ComboBoxParValBlue->ItemIndex()};
    const FileWriteResult saved = profiles_->Save(name, profile);
    // Refilled before the result is tested, so the list shows what the store holds after a failed
    // save too.
    ListProfiles->SetItems(profiles_->Names());
    if (!saved.ok) {
        ShowProfileFailure(saved.reason);
        return;
    }
    for (int i = 0; i < ListProfiles->ItemCount(); ++i)
        if (SameProfileName(ListProfiles->Item(i), name))
            ListProfiles->SetItemIndex(i);
}

// Loads into the edited list only. active_, the applied list, is left alone, so the curve
// selectors that show its names are not moved here and only their indices are kept.
void TPollListPage::ButtonFromProfileClick(TObject*)
{
    const int index = ListProfiles->ItemIndex();
    if (index < 0 || !profiles_)
        return;
    // The old list goes before the profile is read, so a profile in the old format leaves the
    // edited list empty.
    ListSelected->ClearItems();
    unavailable_.clear();
    selected_.clear();
    const std::string name = ListProfiles->Item(index);
    if (name.empty())
        return;
    const LoadedPollProfile loaded = profiles_->LoadProfile(name, *env_.pm);
    if (loaded.oldFormat) {
        Dialogs().MessageBox(LoadStr(kTextOldFormatProfile), MessageCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    selected_ = loaded.selected;
    unavailable_ = loaded.unavailable;
    FillSelectedList();
    ReportUnavailablePollParams(unavailable_);
    chartRed_ = loaded.redIndex;
    chartBlue_ = loaded.blueIndex;
}

void TPollListPage::ButtonDelProfileClick(TObject*)
{
    const int index = ListProfiles->ItemIndex();
    if (index < 0 || !profiles_)
        return;
    // The list position serves as the store's index. This holds because ListProfiles is filled
    // straight from Names(), so it must be refilled after every change to the store.
    const FileWriteResult deleted = profiles_->Delete(static_cast<std::size_t>(index));
    ListProfiles->SetItems(profiles_->Names());
    if (!deleted.ok)
        ShowProfileFailure(deleted.reason);
}
