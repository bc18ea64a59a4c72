#pragma once
// The measuring-module tools on the DSP board's page, "Мастер конфигурации
// ИМ..." and "Снять зависимость задержки от амплитуды...": the main window's
// side of opening the wizard and the delay tool (the access gate shows both
// buttons at level 1 only).
#include <memory>

#include "app/FeaturePages.h"

std::unique_ptr<IFeaturePage> MakeMmToolButtons(TForm1& form);
