#pragma once
// The main window's page tree for the connected device: the built-in tree with
// the pages the device lacks marked hidden, and the questions the main window
// asks about page indexes.
#include <vector>

#include "device/PageTreeTable.h"
#include "device/PageTreeView.h"

struct tFunctionsVersions;

struct tNodeToPageLink {
    bool hidden;
    tNodeDescription node;
};

class TTreeViewDescription {
public:
    TTreeViewDescription();

    // Every node of the built-in tree, none hidden.
    void Reset();

    // Marks hidden the nodes of the pages that the device lacks. It never
    // clears a mark, so callers Reset first. A null pointer throws.
    void CreateDescription(const tFunctionsVersions* versions);

    // Rebuilds the tree from the links that are neither hidden nor above the
    // access level, in Russian for language 0 and English otherwise, and selects
    // again the page that was selected (the start page when it is gone). A null
    // tree throws before it is touched.
    void FillTreeView(IPageTreeView* tree, int accessLevel, int language) const;

    const std::vector<tNodeToPageLink>& Links() const { return links; }

    static bool PageNeedsDevice(int page) { return page != 0 && page != 53; }
    static bool IsNotDspPage(int page) { return page < 45 || page > 52; }
    static bool IsOutput1Page(int page) { return page >= 17 && page <= 19; }
    static bool IsOutput2Page(int page) { return page == 21 || page == 22; }
    static bool IsErrorsPage(int page) { return page == 5; }
    static bool IsPwlCorrPage(int page) { return page == 36; }
    static bool IsTargetFluidPage(int page) { return page == 41; }
    static bool IsCarrierFluidPage(int page) { return page == 42; }
    static bool IsDspParamPage(int page) { return page == 52; }
    static bool IsCorioPage(int page) { return page == 54; }
    static bool IsParValsPage(int page) { return page == 53; }
    static bool IsStartPage(int page) { return page == 0; }
    static bool IsGfmPage(int page) { return page == 56; }
    static int GetDspFilePage() { return 55; }
    static int GetCorioPage() { return 54; }
    static int GetDspParamPage() { return 52; }
    static int GetParValsPage() { return 53; }

private:
    std::vector<tNodeToPageLink> links;
};
