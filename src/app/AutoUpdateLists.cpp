/*
 * Hands out one fixed table that pairs page names with the names of the controls to refresh on
 * them; callers share a single read-only instance and look the controls up themselves.
 */
#include "app/AutoUpdateLists.h"

const std::vector<AutoUpdateRow>& AutoUpdateTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between calls. The string_views point at string literals, which live as long as the
    // program, so no row owns its text. The names are plain text to the compiler: a renamed
    // control has to be changed here by hand.
    static const std::vector<AutoUpdateRow> kRows = {
        {"PageMainVars",
         {"LabelMassFlow", "LabelVolumeFlow", "LabelDensity", "LabelTemperature", "LabelRefDensity",
          "LabelCorrVolumeFlow"}},
        {"PageErrors",
         {"LabelErr", "Label293", "CheckBoxMicroSwitch3", "CheckBoxMicroSwitch2", "CheckBoxMicroSwitch1",
          "LabelAllErrLink", "LabelTimeOutErrLink"}},
        {"PageTotal1", {"LabelSum1", "LabelSumUnit11"}},
        {"PageTotal2", {"LabelSum2", "LabelSumUnit21"}},
        {"PageTotal3", {"LabelSum3", "LabelSumUnit31"}},
        {"PageTotal4", {"LabelSum4", "LabelSumUnit41"}},
        {"PageOut1",
         {"LabelPFSp_FrequencyH", "LabelPFSf_FrequencyH", "LabelPFSs_Status", "LabelPFSp_CountDownH",
          "LabelPFSp_CounterH"}},
        {"PageOut2", {"LabelFSf_FrequencyH", "LabelFSs_Status"}},
        {"PageOut3", {"LabelDOs_Status"}},
        {"PageSetup0", {"LabelProgress", "LabelZeroPointH", "ZpAdjustStatusLbl", "LabelZeroPointAdjust"}},
        {"PageCurOut", {"LabelCUR_CurrentH", "LabelCUR_TempH_2"}},
        {"PageCurCal", {"LabelCUR_TempH", "LabelCUR_CurrentH_2", "LabelCUR_DacCodeH"}},
        {"PageInput1", {"LabelDI1_Status"}},
        {"PageInput2", {"LabelDI2_Status"}},
        {"PageConcentration",
         {"TargetMassFlowLbl", "CarrierMassFlowLbl", "TargetVolFlowLbl", "CarrierVolFlowLbl", "TargetDensLbl",
          "CarrierDensLbl", "TargetMassConcLbl", "CarrierMassConcLbl", "TargetVolConcLbl", "CarrierVolConcLbl",
          "ConcUnitMFLbl", "ConcUnitVFLbl", "ConcUnitDensLbl"}},
        {"PageRS485", {"LabelWriteProtection"}},
    };
    return kRows;
}
