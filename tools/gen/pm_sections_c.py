"""Sections 19 to 27 of the processor module's map."""
from pm_params import (ALL, FLT, I32, CHR, R, U16, W, back, gap, p, section, since, sets, upto)


# ---------------------------------------------------------------- 19, 20
def fluid_table(prefix, ru_fluid, en_fluid):
    p(f"{prefix}_ApproximationMethod", U16, W, 0x202, f"Способ расчёта плотности {ru_fluid}",
      f"Как рассчитывается плотность {ru_fluid} по температуре: полином или кусочно-линейная таблица",
      f"{en_fluid} Density Method", f"How the {en_fluid.lower()} density follows from temperature: polynomial or piecewise linear table")
    for k in range(6):
        p(f"{prefix}_ApproximationPoly_a{k}", FLT, W, 0x202, f"Полином плотности {ru_fluid}: a{k}",
          f"Коэффициент a{k} полинома плотности {ru_fluid} от температуры",
          f"{en_fluid} Density Polynomial a{k}", f"Coefficient a{k} of the {en_fluid.lower()} density polynomial in temperature")
    p(f"{prefix}_RefTemperature", FLT, W, 0x202, f"Опорная температура {ru_fluid}, °C", f"Температура, от которой отсчитывается полином плотности {ru_fluid}, °C",
      f"{en_fluid} Reference Temperature, °C", f"Temperature from which the {en_fluid.lower()} density polynomial counts, °C")
    for k in range(20):
        p(f"{prefix}_PWL_Table_t{k}", FLT, W, 0x202, f"Таблица {ru_fluid}: t{k}, °C", f"Температура в точке {k} таблицы плотности {ru_fluid}, °C",
          f"{en_fluid} Table: t{k}, °C", f"Temperature at point {k} of the {en_fluid.lower()} density table, °C")
    for k in range(20):
        p(f"{prefix}_PWL_Table_d{k}", FLT, W, 0x202, f"Таблица {ru_fluid}: плотность d{k}", f"Плотность в точке {k} таблицы плотности {ru_fluid}, кг/м³",
          f"{en_fluid} Table: Density d{k}", f"Density at point {k} of the {en_fluid.lower()} density table, kg/m³")
    p(f"{prefix}_PWLTable_PointsCount", U16, W, 0x202, f"Число точек таблицы {ru_fluid}", f"Количество используемых точек таблицы плотности {ru_fluid}, 2...20",
      f"{en_fluid} Table Points", f"Number of points of the {en_fluid.lower()} density table in use, 2 to 20")


section("Пар-ры целев. среды", "Параметры целевой среды", 1600)
p("ConcentrationEnable", U16, W, 0x202, "Раздельный учёт компонентов", "Расчёт концентрации и расходов компонентов смеси: 0 = выключен; 1 = включен",
  "Concentration Measurement", "Calculates the concentration and the flows of a mixture's components: 0 = off; 1 = on", at=1600)
fluid_table("TF", "целевой среды", "Target Fluid")
section("Пар-ры среды-носит.", "Параметры среды-носителя", 1700)
fluid_table("CF", "среды-носителя", "Carrier Fluid")

# ---------------------------------------------------------------- 21
section("Параметры HART", "Параметры протокола HART", 1800)
for name, access, flags, ru, ru_hint, en, en_hint in (
        ("Hart_ExtendedDeviceType", W, 0x101, "Расширенный тип устройства", "Расширенный код типа устройства HART", "Extended Device Type", "Expanded HART device type code"),
        ("Hart_ManufacturerID", W, 0x101, "Код изготовителя HART", "Идентификатор изготовителя, выданный организацией HART", "HART Manufacturer ID", "Manufacturer identification assigned by the HART organisation"),
        ("Hart_DistributorCode", W, 0x101, "Код дистрибьютора", "Код частной марки дистрибьютора HART", "Distributor Code", "HART private label distributor code"),
        ("Hart5DeviceType", W, 0x101, "Тип устройства HART 5", "Код типа устройства для протокола HART 5", "HART 5 Device Type", "Device type code for HART revision 5"),
        ("Hart5ManufacturerID", W, 0x101, "Код изготовителя HART 5", "Код изготовителя для протокола HART 5", "HART 5 Manufacturer ID", "Manufacturer code for HART revision 5"),
        ("Hart_DeviceRevisionLevel", W, 0x101, "Ревизия устройства HART", "Уровень ревизии описания устройства HART", "Device Revision Level", "HART device revision level"),
        ("Hart_RespPreamblesCount", W, 0x202, "Число преамбул ответа", "Количество преамбул в ответе прибора, 5...20", "Response Preambles", "Number of preambles in the device's response, 5 to 20"),
        ("Hart_PollingAddress", W, 0x202, "Адрес опроса HART", "Адрес прибора на линии HART, 0...63", "HART Polling Address", "Address of the device on the HART loop, 0 to 63"),
        ("Hart_ConfigChangeCounter", W, 0x101, "Счётчик изменений", "Число изменений конфигурации прибора", "Config Change Counter", "Number of changes of the device configuration")):
    p(name, U16, access, flags, ru, ru_hint, en, en_hint)
p("Hart_FinalAssemblyNumber", I32, W, 0x202, "Номер окончательной сборки", "Номер окончательной сборки прибора HART, 0...16777215",
  "Final Assembly Number", "HART final assembly number of the device, 0 to 16777215", at=1809)
for slot, ru_var, en_var in (("PV", "первичной", "primary"), ("SV", "вторичной", "secondary"),
                             ("TV", "третичной", "tertiary"), ("QV", "четвертичной", "quaternary")):
    p(f"Hart_Assign{slot}", U16, W, 0x202, f"Переменная {slot}", f"Величина, передаваемая в качестве {ru_var} переменной HART (выбор из списка)",
      f"Variable {slot}", f"Variable sent as the HART {en_var} variable (choice from the list)")
p("Hart_ConfigChangedPrimary", U16, W, 0x202, "Изменение конфигурации (первичный)", "Флаг изменения конфигурации для первичного ведущего HART; запись 0 сбрасывает",
  "Config Changed (Primary)", "Configuration changed flag for the primary HART master; writing 0 clears it")
p("Hart_ConfigChangedSecondary", U16, W, 0x202, "Изменение конфигурации (вторичный)", "Флаг изменения конфигурации для вторичного ведущего HART; запись 0 сбрасывает",
  "Config Changed (Secondary)", "Configuration changed flag for the secondary HART master; writing 0 clears it")
p("Hart_LockDeviceStatus", U16, R, 0x101, "Блокировка HART", "Состояние блокировки прибора командой HART",
  "HART Lock Status", "Lock state of the device set by a HART command")
for k in range(0, 32, 2):
    p(f"Hart_LongTag{k}", CHR, W, 0x202, f"Длинный тег, символы {k + 1}-{k + 2}", f"Символы {k + 1} и {k + 2} длинного тега HART",
      f"Long Tag, Characters {k + 1}-{k + 2}", f"Characters {k + 1} and {k + 2} of the HART long tag", at=1818 + k // 2)
for k in range(0, 32, 2):
    p(f"Hart_Message{k}", CHR, W, 0x202, f"Сообщение, символы {k + 1}-{k + 2}", f"Символы {k + 1} и {k + 2} сообщения HART",
      f"Message, Characters {k + 1}-{k + 2}", f"Characters {k + 1} and {k + 2} of the HART message")
for k in range(0, 16, 2):
    p(f"Hart_Descriptor{k}", CHR, W, 0x202, f"Дескриптор, символы {k + 1}-{k + 2}", f"Символы {k + 1} и {k + 2} дескриптора HART",
      f"Descriptor, Characters {k + 1}-{k + 2}", f"Characters {k + 1} and {k + 2} of the HART descriptor")
p("Hart_Day", U16, W, 0x202, "Дата HART: день", "День даты, хранимой в приборе HART",
  "HART Date: Day", "Day of the date kept in the HART device")
p("Hart_Month", U16, W, 0x202, "Дата HART: месяц", "Месяц даты, хранимой в приборе HART",
  "HART Date: Month", "Month of the date kept in the HART device")
p("Hart_Year", U16, W, 0x202, "Дата HART: год", "Год даты, хранимой в приборе HART, от 1900",
  "HART Date: Year", "Year of the date kept in the HART device, counted from 1900", at=1860)

# ---------------------------------------------------------------- 22
section("Конфигурация HART Catch", "Захват давления от внешнего прибора HART", 1900)
p("ExtPres_CaptureMode", U16, W, 0x202, "Захват давления", "Приём давления из ответов внешнего прибора HART: 0 = выключен; 1 = включен",
  "Pressure Capture", "Takes the pressure from an external HART device's replies: 0 = off; 1 = on", at=1900)
p("ExtPres_CommandNumber", U16, W, 0x202, "Номер команды HART", "Команда HART, из ответа на которую берётся давление",
  "HART Command Number", "HART command whose reply carries the pressure")
p("ExtPres_SlotNumber", U16, W, 0x202, "Номер слота", "Позиция переменной давления в ответе внешнего прибора",
  "Slot Number", "Position of the pressure variable in the external device's reply")
p("ExtPres_SlaveExpDeviceType", U16, W, 0x202, "Тип внешнего прибора", "Расширенный код типа внешнего прибора HART",
  "External Device Type", "Expanded device type of the external HART device", in_sets=upto(6))
back("ExtPres_SlaveExpDeviceType", U16, W, 0x202, "Тип внешнего прибора", "Расширенный код типа внешнего прибора HART; 0 принимает прибор любого типа",
     "External Device Type", "Expanded device type of the external HART device; 0 accepts a device of any type", at=1903, in_sets=since(7))
p("ExtPres_SlaveDeviceId", I32, W, 0x202, "Идентификатор внешнего прибора", "Уникальный идентификатор внешнего прибора HART",
  "External Device ID", "Unique identifier of the external HART device")
p("ExtPres_ShedTime", FLT, W, 0x202, "Время ожидания давления, с", "Время без новых значений давления, после которого фиксируется отказ, с",
  "Pressure Time-out, s", "Time without new pressure values after which a failure is reported, s", at=1906)

# ---------------------------------------------------------------- 23
section("Конфигурация HART Burst", "Пакетный режим HART", 2000)
for b in range(3):
    p(f"Burst{b}_Mode", U16, W, 0x202, f"Пакет {b}: режим", f"Пакетное сообщение {b}: 0 = выключено; 1 = включено",
      f"Burst {b}: Mode", f"Burst message {b}: 0 = off; 1 = on", at=2000 + 19 * b)
    p(f"Burst{b}_TrigMode", U16, W, 0x202, f"Пакет {b}: условие", "Условие передачи: непрерывно, по окну, по росту, по спаду или по изменению",
      f"Burst {b}: Trigger Mode", "When the message is sent: continuous, window, rising, falling or on change")
    p(f"Burst{b}_TrigLevel", FLT, W, 0x202, f"Пакет {b}: уровень условия", "Значение, с которым сравнивается величина условия",
      f"Burst {b}: Trigger Level", "Value the trigger variable is compared with")
    p(f"Burst{b}_TrigUnits", U16, W, 0x202, f"Пакет {b}: единица условия", "Единица измерения уровня условия (код HART)",
      f"Burst {b}: Trigger Units", "Unit of the trigger level (HART code)")
    p(f"Burst{b}_TrigDevVarClass", U16, W, 0x202, f"Пакет {b}: класс величины", "Класс переменной устройства, проверяемой условием",
      f"Burst {b}: Trigger Variable Class", "Class of the device variable the trigger checks")
    p(f"Burst{b}_MaxUpdatePeriod", FLT, W, 0x202, f"Пакет {b}: макс. период, с", "Наибольший период передачи сообщения, с",
      f"Burst {b}: Max Update Period, s", "Longest period between messages, s")
    p(f"Burst{b}_UpdatePeriod", FLT, W, 0x202, f"Пакет {b}: период, с", "Период передачи сообщения, с",
      f"Burst {b}: Update Period, s", "Period between messages, s")
    p(f"Burst{b}_CmdNumber", U16, W, 0x202, f"Пакет {b}: команда", "Команда HART, ответ на которую передаётся в пакете",
      f"Burst {b}: Command", "HART command whose reply the message carries")
    for v in range(1, 9):
        p(f"Burst{b}_DevVar{v}", U16, W, 0x202, f"Пакет {b}: переменная {v}", f"Переменная устройства в позиции {v} пакетного сообщения",
          f"Burst {b}: Variable {v}", f"Device variable in slot {v} of the burst message")

# ---------------------------------------------------------------- 24
section("Симуляция переменных", "Имитация измеряемых величин", 2100)
for name, ru, en in (("MFlow", "массового расхода", "Mass Flow"), ("VFlow", "объёмного расхода", "Volume Flow"),
                     ("Dens", "плотности", "Density"), ("Temp", "температуры", "Temperature"),
                     ("RefDens", "плотности при норм. усл.", "Reference Density"),
                     ("CVFlow", "приведённого объёмного расхода", "Corrected Volume Flow"),
                     ("DrvGain", "усиления возбуждения", "Drive Gain")):
    p(f"{name}_SimEnable", U16, W, 0x202, f"Имитация {ru}", f"Подмена измеренного значения {ru} заданным: 0 = выключена; 1 = включена",
      f"{en} Simulation", f"Replaces the measured {en.lower()} with a set value: 0 = off; 1 = on")
    p(f"{name}_SimVal", FLT, W, 0x202, f"Значение имитации {ru}", f"Значение {ru}, выдаваемое при имитации",
      f"Simulated {en}", f"Value of the {en.lower()} given in simulation")

# ---------------------------------------------------------------- 25
GFM = since(9)
section("Компенсация ГЖС. Конфигурация", "Компенсация газожидкостной смеси: конфигурация", 2200, GFM)
p("GFM_CompensationEnabled", U16, W, 0x202, "Компенсация ГЖС", "Коррекция расхода и плотности при наличии газа в жидкости: 0 = выключена; 1 = включена",
  "Gas Entrainment Compensation", "Corrects flow and density for gas in the liquid: 0 = off; 1 = on", at=2200, in_sets=GFM)
for poly, ru_poly, en_poly in (("Gvf", "доли газа", "Gas Volume Fraction"), ("Flow", "поправки расхода", "Flow Correction")):
    for k in range(16):
        p(f"GFM_{poly}Poly{k}", FLT, W, 0x200, f"Полином {ru_poly}: c{k}", f"Коэффициент {k} полинома {ru_poly} от усиления возбуждения",
          f"{en_poly} Polynomial c{k}", f"Coefficient {k} of the {en_poly.lower()} polynomial in the drive gain", in_sets=GFM)
for k in range(4):
    p(f"GFM_FluidDensPoly{k}", FLT, W, 0x200, f"Полином плотности жидкости: c{k}", f"Коэффициент {k} полинома плотности жидкости от температуры",
      f"Liquid Density Polynomial c{k}", f"Coefficient {k} of the liquid density polynomial in temperature", in_sets=GFM)
p("GFM_FluidDens_RefTemp", FLT, W, 0x200, "Опорная температура жидкости, °C", "Температура, от которой отсчитывается полином плотности жидкости, °C",
  "Liquid Reference Temperature, °C", "Temperature from which the liquid density polynomial counts, °C", in_sets=GFM)
p("GFM_FluidDens_PressK", FLT, W, 0x200, "Коэфф. давления жидкости", "Поправка плотности жидкости на давление, кг/м³ на МПа",
  "Liquid Pressure Factor", "Liquid density correction for pressure, kg/m³ per MPa", in_sets=GFM)
p("GFM_GasDensityAtNc", FLT, W, 0x200, "Плотность газа при н. у., кг/м³", "Плотность газа при нормальных условиях, кг/м³",
  "Gas Density at Ref. Conditions, kg/m³", "Density of the gas at reference conditions, kg/m³", in_sets=GFM)
p("GFM_DriveGainLimit", FLT, W, 0x200, "Порог усиления возбуждения, %", "Усиление возбуждения, выше которого включается компенсация, %",
  "Drive Gain Limit, %", "Drive gain above which the compensation starts, %", in_sets=GFM)
p("GFM_DriveGainDamping", FLT, W, 0x200, "Демпфирование усиления, с", "Постоянная времени сглаживания усиления возбуждения, с",
  "Drive Gain Damping, s", "Time constant of the drive gain smoothing, s", in_sets=GFM)
p("GFM_ViscosityFactor", FLT, W, 0x200, "Коэффициент вязкости", "Поправочный коэффициент на вязкость жидкости",
  "Viscosity Factor", "Correction factor for the liquid viscosity", in_sets=GFM)
p("GFM_FliudDensityCalcMode", U16, W, 0x200, "Расчёт плотности жидкости", "Источник плотности жидкости: полином или оценка по измерениям (выбор из списка)",
  "Liquid Density Mode", "Source of the liquid density: polynomial or estimate from the measurements (choice from the list)", in_sets=GFM)
p("GFM_DensEst_DetectionSize", U16, W, 0x200, "Окно оценки плотности", "Число измерений в окне оценки плотности жидкости",
  "Density Estimate Window", "Number of measurements in the liquid density estimate window", in_sets=GFM)
p("GFM_DensEst_FilterAlpha", FLT, W, 0x200, "Коэффициент фильтра оценки", "Коэффициент сглаживающего фильтра оценки плотности, 0...1",
  "Density Estimate Filter", "Smoothing factor of the density estimate filter, 0 to 1", in_sets=GFM)

# ---------------------------------------------------------------- 26
section("Компенсация ГЖС. Текущие значения", "Компенсация газожидкостной смеси: текущие значения", 2300, GFM)
p("GFM_MediumState", U16, R, 0x101, "Состояние среды", "Состояние среды: жидкость, смесь с газом или газ",
  "Medium State", "State of the medium: liquid, liquid with gas, or gas", at=2300, in_sets=GFM)
for name, ru, ru_hint, en, en_hint in (
        ("GFM_Gvf", "Доля газа, %", "Объёмная доля газа в смеси, %", "Gas Volume Fraction, %", "Volume fraction of gas in the mixture, %"),
        ("GFM_EstimatedFluidDensity", "Оценка плотности жидкости", "Оценка плотности жидкой фазы, кг/м³", "Estimated Liquid Density", "Estimated density of the liquid phase, kg/m³"),
        ("GFM_EstimatedGasDensity", "Оценка плотности газа", "Оценка плотности газовой фазы, кг/м³", "Estimated Gas Density", "Estimated density of the gas phase, kg/m³"),
        ("GFM_MassFlowCorrection", "Поправка расхода, %", "Поправка массового расхода на газ, %", "Mass Flow Correction, %", "Correction of the mass flow for gas, %"),
        ("GFM_DensityCorrection", "Поправка плотности", "Поправка плотности на газ, кг/м³", "Density Correction", "Correction of the density for gas, kg/m³"),
        ("GFM_DriveGainFiltered", "Усиление после фильтра, %", "Сглаженное усиление возбуждения, %", "Filtered Drive Gain, %", "Smoothed drive gain, %")):
    p(name, FLT, R, 0x101, ru, ru_hint, en, en_hint, in_sets=GFM)

# ---------------------------------------------------------------- 27
section("Исходные данные ИМ", "Исходные данные измерительного модуля", 2400, GFM)
for name, ru, ru_hint, en, en_hint in (
        ("FreqMomentary", "Мгновенная частота, Гц", "Частота колебаний трубок за последний период измерения, Гц", "Momentary Frequency, Hz", "Tube frequency over the last measuring period, Hz"),
        ("DelayMomentary", "Мгновенная задержка, мкс", "Временная задержка за последний период измерения, мкс", "Momentary Delay, µs", "Time delay over the last measuring period, µs"),
        ("TempMomentary", "Мгновенная температура, °C", "Температура трубок за последний период измерения, °C", "Momentary Temperature, °C", "Tube temperature over the last measuring period, °C"),
        ("RefAmplitudeMomentary", "Мгновенная амплитуда", "Амплитуда колебаний за последний период измерения, мВ", "Momentary Amplitude", "Oscillation amplitude over the last measuring period, mV"),
        ("DriveGainMomentary", "Мгновенное усиление, %", "Усиление возбуждения за последний период измерения, %", "Momentary Drive Gain, %", "Drive gain over the last measuring period, %"),
        ("FreqMomentSd", "СКО частоты", "Среднеквадратичное отклонение частоты, Гц", "Frequency Std. Dev.", "Standard deviation of the frequency, Hz"),
        ("DelayMomentSd", "СКО задержки", "Среднеквадратичное отклонение временной задержки, мкс", "Delay Std. Dev.", "Standard deviation of the time delay, µs"),
        ("TempMomentSd", "СКО температуры", "Среднеквадратичное отклонение температуры, °C", "Temperature Std. Dev.", "Standard deviation of the temperature, °C"),
        ("RefAmpMomentSd", "СКО амплитуды", "Среднеквадратичное отклонение амплитуды, мВ", "Amplitude Std. Dev.", "Standard deviation of the amplitude, mV"),
        ("DriveGainMomentSd", "СКО усиления", "Среднеквадратичное отклонение усиления возбуждения, %", "Drive Gain Std. Dev.", "Standard deviation of the drive gain, %"),
        ("MinFrequency", "Мин. частота, Гц", "Наименьшая частота за период измерения, Гц", "Min Frequency, Hz", "Lowest frequency within the measuring period, Hz"),
        ("MaxFrequency", "Макс. частота, Гц", "Наибольшая частота за период измерения, Гц", "Max Frequency, Hz", "Highest frequency within the measuring period, Hz")):
    p(name, FLT, R, 0x100, ru, ru_hint, en, en_hint, at=2402 if name == "DelayMomentary" else None, in_sets=GFM)
p("FreqClippingsCount", U16, R, 0x100, "Выбросы частоты", "Число отброшенных выбросов частоты за период измерения",
  "Frequency Clippings", "Number of frequency outliers dropped within the measuring period", at=2424, in_sets=GFM)
p("TotalFreqClippingsCount", FLT, R, 0x100, "Всего выбросов частоты", "Число отброшенных выбросов частоты с момента включения",
  "Total Frequency Clippings", "Number of frequency outliers dropped since power-up", in_sets=GFM)
p("MinFrequencyAvg", FLT, R, 0x100, "Мин. средняя частота, Гц", "Наименьшая усреднённая частота с момента включения, Гц",
  "Min Average Frequency, Hz", "Lowest averaged frequency since power-up, Hz", in_sets=GFM)
p("MaxFrequencyAvg", FLT, R, 0x100, "Макс. средняя частота, Гц", "Наибольшая усреднённая частота с момента включения, Гц",
  "Max Average Frequency, Hz", "Highest averaged frequency since power-up, Hz", at=2429, in_sets=GFM)
