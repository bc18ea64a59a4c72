// The feature pages of this build. A feature page adds one line here, making
// its IFeaturePage; the main window attaches each to its PageHost once its
// frame exists.
#include "app/FeaturePages.h"
#include "app/MmToolButtons.h"
#include "app/ServiceCommandButtons.h"
#include "pages/RegisterPagesFeature.h"
#include "pages/StatusAndLivePages.h"
#include "pages/TablePagesFeature.h"

std::vector<std::unique_ptr<IFeaturePage>> MakeFeaturePages(TForm1& form)
{
    std::vector<std::unique_ptr<IFeaturePage>> pages;
    pages.push_back(MakeRegisterPagesFeature());
    AddStatusAndLivePages(pages);
    pages.push_back(MakeServiceCommandButtons(form));
    pages.push_back(MakeTablePagesFeature());
    pages.push_back(MakeMmToolButtons(form));
    return pages;
}
