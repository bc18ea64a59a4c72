"""Sections 0 to 7 of the processor module's map."""
from pm_params import (ALL, FLT, I32, CHR, R, U16, W, back, gap, p, section, since, sets, upto)

# ---------------------------------------------------------------- 0
section("Защищ. данные сенсора", "Защищённые данные сенсора", 0)
p("SerialNumberDevice", U16, W, 0x201, "Серийный номер расходомера",
  "Заводской номер расходомера. Диапазон значений от 0 до 65535",
  "Serial Number Flowmeter", "Range value from 0 to 65535", at=0)
p("AccuracyDevice", FLT, W, 0x201, "Класс точности", "Предел допускаемой относительной погрешности измерения массового расхода, %",
  "Accuracy Class", "Maximum permissible relative error of the mass flow measurement, %", at=1)
p("Certification", U16, W, 0x201, "Сертификация", "Вид сертификации расходомера (код из списка)",
  "Certification", "Kind of certification of the flowmeter (code from the list)", at=3, in_sets=since(8))
back("Sertification", U16, W, 0x201, "Сертификация", "Вид сертификации расходомера (код из списка)",
     "Certification", "Kind of certification of the flowmeter (code from the list)", at=3, in_sets=upto(7))
p("CalibrationDD", U16, W, 0x201, "Калибровка: день", "День месяца последней калибровки, 1...31",
  "Calibration Day", "Day of the month of the last calibration, 1 to 31")
p("CalibrationMM", U16, W, 0x201, "Калибровка: месяц", "Месяц последней калибровки, 1...12",
  "Calibration Month", "Month of the last calibration, 1 to 12")
p("CalibrationYY", U16, W, 0x201, "Калибровка: год", "Год последней калибровки (две последние цифры)",
  "Calibration Year", "Year of the last calibration (last two digits)")
p("SensorMaxQm_t_h", FLT, W, 0x201, "Макс. расход сенсора, т/ч", "Наибольший массовый расход, на который рассчитан сенсор, т/ч",
  "Sensor Max Flow, t/h", "Highest mass flow the sensor is rated for, t/h")
p("SensorType", U16, W, 0x201, "Тип сенсора", "Исполнение сенсора (код из списка)",
  "Sensor Type", "Design of the sensor (code from the list)", at=9)
p("SensorDiameter", U16, W, 0x201, "Условный диаметр сенсора, мм", "Номинальный диаметр присоединения сенсора, мм",
  "Sensor Nominal Size, mm", "Nominal connection diameter of the sensor, mm")
p("SensorTmax", FLT, W, 0x201, "Макс. температура сенсора, °C", "Верхний предел температуры измеряемой среды для сенсора, °C",
  "Sensor Max Temperature, °C", "Upper limit of the process temperature for the sensor, °C")
p("SensorTmin", FLT, W, 0x201, "Мин. температура сенсора, °C", "Нижний предел температуры измеряемой среды для сенсора, °C",
  "Sensor Min Temperature, °C", "Lower limit of the process temperature for the sensor, °C")
p("f^2(t): q0", FLT, W, 0x201, "f²(t): коэффициент q0", "Свободный член температурной зависимости квадрата частоты",
  "f²(t): Coefficient q0", "Constant term of the temperature dependence of the squared frequency")
p("f^2(t): q1", FLT, W, 0x201, "f²(t): коэффициент q1", "Линейный коэффициент температурной зависимости квадрата частоты",
  "f²(t): Coefficient q1", "Linear coefficient of the temperature dependence of the squared frequency")
p("delay0(t): c0", FLT, W, 0x201, "delay0(t): коэффициент c0", "Свободный член температурной зависимости нулевой задержки",
  "delay0(t): Coefficient c0", "Constant term of the temperature dependence of the zero delay")
p("delay0(t): c1", FLT, W, 0x201, "delay0(t): коэффициент c1", "Линейный коэффициент температурной зависимости нулевой задержки",
  "delay0(t): Coefficient c1", "Linear coefficient of the temperature dependence of the zero delay")
p("Period_AIR (K1)", FLT, W, 0x201, "Период на воздухе (K1)", "Период колебаний трубок, заполненных воздухом, при калибровке плотности, мкс",
  "Period in Air (K1)", "Oscillation period of the tubes filled with air at the density calibration, µs")
p("Ro_air (D1)", FLT, W, 0x201, "Плотность воздуха (D1)", "Плотность воздуха при калибровке плотности, кг/м³",
  "Air Density (D1)", "Density of air at the density calibration, kg/m³")
p("Period_H2O (K2)", FLT, W, 0x201, "Период на воде (K2)", "Период колебаний трубок, заполненных водой, при калибровке плотности, мкс",
  "Period in Water (K2)", "Oscillation period of the tubes filled with water at the density calibration, µs")
p("Ro_H2O (D2)", FLT, W, 0x201, "Плотность воды (D2)", "Плотность воды при калибровке плотности, кг/м³",
  "Water Density (D2)", "Density of water at the density calibration, kg/m³")
p("Ratio", FLT, W, 0x201, "Калибровочный коэффициент расхода", "Коэффициент пересчёта разности фаз в массовый расход",
  "Flow Calibration Factor", "Factor that turns the phase difference into mass flow")
p("ReadCdc", U16, W, 0x200, "Чтение регистров АЦП", "Запуск чтения регистров преобразователя ёмкость-код",
  "Read CDC Registers", "Starts a read of the capacitance-to-digital converter registers")
p("DisplayMode", U16, W, 0x200, "Режим индикации", "Режим работы индикатора при поверке (код из списка)",
  "Display Mode", "Operating mode of the display during verification (code from the list)")
p("ProgramMemoryCrc", U16, R, 0x101, "CRC программы (эталон)", "Контрольная сумма программы, записанная при изготовлении",
  "Program CRC (Reference)", "Checksum of the program stored at manufacture")
p("PmCalcCrc", U16, R, 0x101, "CRC программы (расчёт)", "Контрольная сумма программы, вычисленная при запуске",
  "Program CRC (Calculated)", "Checksum of the program calculated at start-up")
p("RealProgramMemoryCrc", U16, R, 0x101, "CRC памяти программ", "Контрольная сумма всей памяти программ процессорного модуля",
  "Program Memory CRC", "Checksum of the whole program memory of the processor module")
p("SoftPlus", U16, R, 0x101, "Ревизия ПО", "Номер ревизии встроенного программного обеспечения процессорного модуля",
  "Software Revision", "Revision number of the processor module firmware", at=38)
p("f^2(t): q2", FLT, W, 0x201, "f²(t): коэффициент q2", "Квадратичный коэффициент температурной зависимости квадрата частоты",
  "f²(t): Coefficient q2", "Quadratic coefficient of the temperature dependence of the squared frequency")
p("PFlowFactor", FLT, W, 0x201, "Коэфф. влияния давления на расход", "Поправка массового расхода на давление, % на 0,1 МПа",
  "Pressure Effect on Flow", "Mass flow correction for pressure, % per 0.1 MPa")
p("PDensFactor", FLT, W, 0x201, "Коэфф. влияния давления на плотность", "Поправка плотности на давление, кг/м³ на 0,1 МПа",
  "Pressure Effect on Density", "Density correction for pressure, kg/m³ per 0.1 MPa")
p("MaxPressure", FLT, W, 0x201, "Макс. давление, МПа", "Наибольшее рабочее давление сенсора, МПа",
  "Max Pressure, MPa", "Highest operating pressure of the sensor, MPa")
p("FactoryZeroPoint", FLT, W, 0x201, "Заводская точка нуля", "Значение нуля расхода, установленное на заводе",
  "Factory Zero Point", "Flow zero point set at the factory")
p("TubesLinExpFactor", FLT, W, 0x201, "Коэфф. линейного расширения трубок", "Температурный коэффициент линейного расширения материала трубок, 1/°C",
  "Tube Expansion Factor", "Linear thermal expansion coefficient of the tube material, 1/°C")
p("FlowToDensityFactor", FLT, W, 0x201, "Коэфф. влияния расхода на плотность", "Поправка плотности на массовый расход",
  "Flow Effect on Density", "Density correction for the mass flow")
p("GasFluidBorder", FLT, W, 0x201, "Граница газ/жидкость, кг/м³", "Плотность, ниже которой среда считается газом, кг/м³",
  "Gas/Liquid Border, kg/m³", "Density below which the medium is taken as a gas, kg/m³")
p("DensityMeasurementAccuracy", FLT, W, 0x201, "Погрешность измерения плотности", "Предел допускаемой абсолютной погрешности измерения плотности, кг/м³",
  "Density Accuracy", "Maximum permissible absolute error of the density measurement, kg/m³", at=55, in_sets=sets(10))
p("SensorExMarking", U16, W, 0x201, "Маркировка Ex сенсора", "Маркировка взрывозащиты сенсора (код из списка)",
  "Sensor Ex Marking", "Explosion protection marking of the sensor (code from the list)", at=57, in_sets=sets(10))
p("ProcessorModuleExMarking", U16, W, 0x201, "Маркировка Ex процессорного модуля", "Маркировка взрывозащиты процессорного модуля (код из списка)",
  "Processor Module Ex Marking", "Explosion protection marking of the processor module (code from the list)", in_sets=sets(10))
p("MeasureModuleExMarking", U16, W, 0x201, "Маркировка Ex измерительного модуля", "Маркировка взрывозащиты измерительного модуля (код из списка)",
  "Measuring Module Ex Marking", "Explosion protection marking of the measuring module (code from the list)", at=59, in_sets=sets(10))

# ---------------------------------------------------------------- 1
section("Защищ. КЛП аппрокс.", "Защищённые точки кусочно-линейной аппроксимации", 100)
p("Count_LinearInterpolation", U16, W, 0x200, "Число точек коррекции расхода", "Количество используемых точек кусочно-линейной коррекции расхода, 0...8",
  "Flow Correction Points", "Number of points of the piecewise linear flow correction in use, 0 to 8", at=100)
for i in range(1, 9):
    p(f"PointInterpolation{i}", FLT, W, 0x200, f"Расход в точке {i}, %", f"Расход в точке коррекции {i}, % от максимального расхода сенсора",
      f"Flow at Point {i}, %", f"Flow at correction point {i}, % of the sensor's maximum flow")
for i in range(1, 9):
    p(f"dQ_Correction{i}", FLT, W, 0x200, f"Поправка расхода в точке {i}, %", f"Относительная поправка расхода в точке коррекции {i}, %",
      f"Flow Correction {i}, %", f"Relative flow correction at correction point {i}, %")
p("DensityPW_PointsCount", U16, W, 0x200, "Число точек коррекции плотности", "Количество используемых точек кусочно-линейной коррекции плотности, 0...5",
  "Density Correction Points", "Number of points of the piecewise linear density correction in use, 0 to 5")
for i in range(1, 6):
    p(f"DensityPW_Point{i}", FLT, W, 0x200, f"Плотность в точке {i}, кг/м³", f"Плотность в точке коррекции {i}, кг/м³",
      f"Density at Point {i}, kg/m³", f"Density at correction point {i}, kg/m³")
for i in range(1, 6):
    p(f"DensityPW_Correction{i}", FLT, W, 0x200, f"Поправка плотности в точке {i}", f"Поправка плотности в точке коррекции {i}, кг/м³",
      f"Density Correction {i}", f"Density correction at correction point {i}, kg/m³")

# ---------------------------------------------------------------- 2
section("Технологические", "Технологические параметры", 200)
p("Err", U16, R, 0x101, "Код ошибки", "Код последней ошибки процессорного модуля",
  "Error Code", "Code of the last error of the processor module", at=200)
p("SensorData_AccessKey", U16, W, 0x200, "Ключ доступа", "Ключ, открывающий запись защищённых данных сенсора",
  "Access Key", "Key that opens the protected sensor data for writing", at=201)
p("CtrlFlags", U16, W, 0x200, "Флаги управления", "Служебные флаги управления процессорным модулем (битовое поле)",
  "Control Flags", "Service control flags of the processor module (bit field)")
p("Bf_CountCrash", U16, W, 0x100, "Число сбоев ИМ", "Количество перезапусков измерительного модуля после сбоя",
  "MM Crash Count", "Number of restarts of the measuring module after a failure")
p("StatusLinkBf", U16, R, 0x100, "Состояние связи с ИМ", "Состояние канала связи с измерительным модулем (битовое поле)",
  "MM Link Status", "Status of the link to the measuring module (bit field)")
p("StatusDevBf", U16, R, 0x100, "Состояние ИМ", "Состояние измерительного модуля (битовое поле)",
  "MM Device Status", "Status of the measuring module (bit field)")
p("StatusCmdBf", U16, R, 0x100, "Состояние команды ИМ", "Результат последней команды измерительному модулю",
  "MM Command Status", "Result of the last command to the measuring module")
p("abState", U16, R, 0x100, "Состояние обмена", "Состояние автомата обмена с измерительным модулем",
  "Exchange State", "State of the exchange with the measuring module")
p("SN_MeasureModul", U16, W, 0x101, "Серийный номер ИМ", "Заводской номер измерительного модуля",
  "MM Serial Number", "Serial number of the measuring module")
p("Bf_Checksum", U16, R, 0x100, "Контрольная сумма ИМ", "Контрольная сумма параметров измерительного модуля",
  "MM Checksum", "Checksum of the measuring module's parameters")
p("Bf_StatusADC", U16, R, 0x100, "Состояние АЦП ИМ", "Состояние аналого-цифровых преобразователей измерительного модуля (битовое поле)",
  "MM ADC Status", "Status of the measuring module's analogue-to-digital converters (bit field)")
p("Bf_HardRev", U16, R, 0x101, "Версия ИМ", "Версия аппаратуры измерительного модуля (первое число версии)",
  "MM Version", "Hardware version of the measuring module (first number of the version)", at=211)
p("Bf_Modification", U16, R, 0x101, "Модификация ИМ", "Модификация измерительного модуля (второе число версии)",
  "MM Modification", "Modification of the measuring module (second number of the version)", at=212)
p("Bf_SoftRev", U16, R, 0x101, "Ревизия ПО ИМ", "Ревизия программы измерительного модуля (третье число версии)",
  "MM Software Revision", "Software revision of the measuring module (third number of the version)", at=213)
p("Bf_DateRev_dd", U16, R, 0x101, "Дата ПО ИМ: день", "День выпуска программы измерительного модуля",
  "MM Software Date: Day", "Day of release of the measuring module software")
p("Bf_DateRev_mm", U16, R, 0x101, "Дата ПО ИМ: месяц", "Месяц выпуска программы измерительного модуля",
  "MM Software Date: Month", "Month of release of the measuring module software")
p("Bf_DateRev_yy", U16, R, 0x101, "Дата ПО ИМ: год", "Год выпуска программы измерительного модуля (две последние цифры)",
  "MM Software Date: Year", "Year of release of the measuring module software (last two digits)")
p("Fs", FLT, W, 0x100, "Частота дискретизации, Гц", "Частота дискретизации сигналов датчиков в измерительном модуле, Гц",
  "Sampling Rate, Hz", "Sampling rate of the pick-off signals in the measuring module, Hz")
p("Td", FLT, W, 0x100, "Период измерения, с", "Период обновления результатов измерения, с",
  "Measuring Period, s", "Update period of the measured values, s")
p("Qf", FLT, R, 0x100, "Добротность", "Добротность колебательной системы сенсора",
  "Quality Factor", "Quality factor of the sensor's oscillating system")
p("DelayMomentaryOld", FLT, R, 0x100, "Мгновенная задержка (прежняя)", "Мгновенное значение временной задержки между сигналами датчиков, мкс",
  "Momentary Delay (Old)", "Momentary time delay between the pick-off signals, µs", at=223, in_sets=since(9))
back("DelayMomentary", FLT, R, 0x000, "Мгновенная задержка", "Мгновенное значение временной задержки между сигналами датчиков, мкс",
     "Momentary Delay", "Momentary time delay between the pick-off signals, µs", at=223, in_sets=upto(8))
p("Mp1n", FLT, R, 0x100, "Амплитуда сигнала датчика", "Амплитуда сигнала датчика колебаний, мВ",
  "Pick-off Amplitude", "Amplitude of the pick-off signal, mV", at=225)
p("Delay", FLT, R, 0x101, "Временная задержка, мкс", "Временная задержка между сигналами датчиков колебаний, мкс",
  "Time Delay, µs", "Time delay between the pick-off signals, µs", at=227, in_sets=upto(8))
back("Delay", FLT, R, 0x101, "Временная задержка, мкс", "Усреднённая временная задержка между сигналами датчиков колебаний, мкс",
     "Time Delay, µs", "Averaged time delay between the pick-off signals, µs", at=227, in_sets=since(9))
p("Frequency", FLT, R, 0x101, "Частота колебаний, Гц", "Частота колебаний измерительных трубок, Гц",
  "Tube Frequency, Hz", "Oscillation frequency of the measuring tubes, Hz", at=229, in_sets=upto(8))
back("Frequency", FLT, R, 0x101, "Частота колебаний, Гц", "Усреднённая частота колебаний измерительных трубок, Гц",
     "Tube Frequency, Hz", "Averaged oscillation frequency of the measuring tubes, Hz", at=229, in_sets=since(9))
p("FluidTemperature", FLT, R, 0x101, "Температура трубок, °C", "Температура измерительных трубок по датчику сенсора, °C",
  "Tube Temperature, °C", "Temperature of the measuring tubes from the sensor's probe, °C", at=231, in_sets=upto(8))
back("FluidTemperature", FLT, R, 0x101, "Температура трубок, °C", "Температура измерительных трубок по датчику сенсора, без демпфирования, °C",
     "Tube Temperature, °C", "Temperature of the measuring tubes from the sensor's probe, undamped, °C", at=231, in_sets=since(9))
p("AllErrLink", U16, R, 0x101, "Ошибки связи с ИМ", "Общее число ошибок связи с измерительным модулем",
  "MM Link Errors", "Total number of link errors with the measuring module", at=233)
p("TimeOutErrLink", U16, R, 0x101, "Тайм-ауты связи с ИМ", "Число ответов измерительного модуля, не полученных вовремя",
  "MM Link Time-outs", "Number of measuring module replies that did not arrive in time", at=234)
p("MmSt1_St0", U16, R, 0x100, "Слово состояния ИМ 0-1", "Байты состояния 0 и 1 измерительного модуля",
  "MM Status Word 0-1", "Status bytes 0 and 1 of the measuring module")
p("MmSt3_St2", U16, R, 0x100, "Слово состояния ИМ 2-3", "Байты состояния 2 и 3 измерительного модуля",
  "MM Status Word 2-3", "Status bytes 2 and 3 of the measuring module")
p("CodeInternalAdc", U16, R, 0x000, "Код внутреннего АЦП", "Код внутреннего АЦП процессорного модуля; в ранних версиях несёт состояние микропереключателей",
  "Internal ADC Code", "Code of the processor module's internal ADC; early versions carry the micro-switch states here", at=237)
p("f^2(t)", FLT, R, 0x100, "f²(t)", "Квадрат частоты, приведённый к температуре трубок",
  "f²(t)", "Squared frequency referred to the tube temperature")
p("delay0(t)", FLT, R, 0x100, "delay0(t), мкс", "Нулевая задержка, приведённая к температуре трубок, мкс",
  "delay0(t), µs", "Zero delay referred to the tube temperature, µs")
p("K(t)", FLT, R, 0x100, "K(t)", "Калибровочный коэффициент расхода, приведённый к температуре трубок",
  "K(t)", "Flow calibration factor referred to the tube temperature")
p("Q", FLT, R, 0x100, "Q, кг/с", "Массовый расход до коррекции, кг/с",
  "Q, kg/s", "Mass flow before correction, kg/s")
p("Sigma", FLT, R, 0x100, "Сигма", "Среднеквадратичное отклонение временной задержки",
  "Sigma", "Standard deviation of the time delay")
p("Ro", FLT, R, 0x100, "Ro, кг/м³", "Плотность до коррекции, кг/м³",
  "Ro, kg/m³", "Density before correction, kg/m³")
p("VF", FLT, R, 0x100, "VF, м³/с", "Объёмный расход до коррекции, м³/с",
  "VF, m³/s", "Volume flow before correction, m³/s")
p("CdcReg0", U16, W, 0x100, "Регистр 0 АЦП", "Регистр 0 преобразователя ёмкость-код",
  "CDC Register 0", "Register 0 of the capacitance-to-digital converter")
p("CdcReg1", U16, W, 0x100, "Регистр 1 АЦП", "Регистр 1 преобразователя ёмкость-код",
  "CDC Register 1", "Register 1 of the capacitance-to-digital converter")
p("FreqMp1n", FLT, R, 0x100, "Частота по датчику, Гц", "Частота колебаний по сигналу датчика колебаний, Гц",
  "Pick-off Frequency, Hz", "Oscillation frequency from the pick-off signal, Hz")
p("LiveDensityCorrection", FLT, R, 0x100, "Текущая поправка плотности", "Поправка плотности, применяемая в данный момент, кг/м³",
  "Live Density Correction", "Density correction applied at this moment, kg/m³", in_sets=upto(8))
back("LiveDensityCorrection", FLT, R, 0x000, "Текущая поправка плотности", "Поправка плотности, применяемая в данный момент, кг/м³",
     "Live Density Correction", "Density correction applied at this moment, kg/m³", at=256, in_sets=since(9))
p("MassFlowLiveZero", FLT, R, 0x101, "Текущий ноль расхода", "Массовый расход без отсечки малых расходов и демпфирования; для проверки нуля",
  "Mass Flow Live Zero", "Mass flow without low-flow cut-off and damping; for checking the zero")
p("DriveGain", FLT, R, 0x101, "Усиление возбуждения, %", "Уровень сигнала возбуждения колебаний трубок, % от максимального",
  "Drive Gain, %", "Level of the tube drive signal, % of the maximum")
p("Bf_ProtocolVersion", U16, R, 0x101, "Версия протокола ИМ", "Версия протокола обмена измерительного модуля",
  "MM Protocol Version", "Version of the measuring module's exchange protocol", in_sets=upto(8))
back("Bf_ProtocolVersion", U16, R, 0x000, "Версия протокола ИМ", "Версия протокола обмена измерительного модуля",
     "MM Protocol Version", "Version of the measuring module's exchange protocol", at=262, in_sets=since(9))
p("FreqValidityFlags", U16, R, 0x100, "Достоверность частоты", "Флаги достоверности измерения частоты (битовое поле)",
  "Frequency Validity Flags", "Validity flags of the frequency measurement (bit field)", at=263, in_sets=since(9))
back("Bf_SensorOrientation", U16, R, 0x101, "Ориентация сенсора", "Положение сенсора, определённое измерительным модулем",
     "Sensor Orientation", "Sensor position as detected by the measuring module", at=263, in_sets=upto(8))
p("Bf_PcbTemperature", FLT, R, 0x101, "Температура платы ИМ, °C", "Температура печатной платы измерительного модуля, °C",
  "MM Board Temperature, °C", "Temperature of the measuring module's circuit board, °C")
p("Bf_SwitchesState", U16, R, 0x101, "Переключатели ИМ", "Состояние микропереключателей на плате измерительного модуля (битовое поле)",
  "MM Switches", "State of the micro-switches on the measuring module board (bit field)", at=266)
p("Bf_LedsState", U16, R, 0x101, "Светодиоды ИМ", "Состояние светодиодов измерительного модуля (битовое поле)",
  "MM LEDs", "State of the measuring module's LEDs (bit field)", in_sets=upto(8))
back("Bf_LedsState", U16, R, 0x000, "Светодиоды ИМ", "Состояние светодиодов измерительного модуля (битовое поле)",
     "MM LEDs", "State of the measuring module's LEDs (bit field)", at=267, in_sets=since(9))
p("TargetBoardId", U16, R, 0x101, "Код платы процессорного модуля", "Идентификатор платы процессорного модуля",
  "Processor Board ID", "Identifier of the processor module board", at=268)
p("InterfaceBoardId", U16, R, 0x101, "Код интерфейсной платы", "Идентификатор интерфейсной платы (выходы и входы)",
  "Interface Board ID", "Identifier of the interface board (outputs and inputs)", at=269)
p("MmBoardId", U16, R, 0x101, "Код платы ИМ", "Идентификатор платы измерительного модуля",
  "MM Board ID", "Identifier of the measuring module board", at=270)
p("RefAmplitude", FLT, R, 0x100, "Опорная амплитуда", "Заданная амплитуда колебаний трубок, мВ",
  "Reference Amplitude", "Set amplitude of the tube oscillation, mV", at=271, in_sets=since(9))
p("SFD_MinFreqLimit", FLT, R, 0x100, "Мин. частота (контроль), Гц", "Нижняя граница допустимой частоты колебаний трубок, Гц",
  "Min Frequency Limit, Hz", "Lower limit of the permissible tube frequency, Hz", at=273, in_sets=since(9))
p("SFD_MaxFreqLimit", FLT, R, 0x100, "Макс. частота (контроль), Гц", "Верхняя граница допустимой частоты колебаний трубок, Гц",
  "Max Frequency Limit, Hz", "Upper limit of the permissible tube frequency, Hz", at=275, in_sets=since(9))
p("MmRestarting", U16, R, 0x100, "Перезапуск ИМ", "Признак перезапуска измерительного модуля",
  "MM Restarting", "Set while the measuring module restarts", at=277, in_sets=since(9))

# ---------------------------------------------------------------- 3
section("Основные", "Основные измеряемые величины", 300)
p("MassFlow", FLT, R, 0x101, "Массовый расход", "Текущее значение массового расхода выводится на индикатор",
  "Mass Flow", "The currently measured mass flow appears on the display", at=300)
p("VolumeFlow", FLT, R, 0x101, "Объёмный расход", "Текущее значение объёмного расхода выводится на индикатор",
  "Volume Flow", "The currently measured volume flow appears on the display")
p("Density", FLT, R, 0x101, "Плотность", "Текущее значение плотности среды выводится на индикатор",
  "Density", "The currently measured density appears on the display")
p("Temperature", FLT, R, 0x101, "Температура", "Текущее значение температуры среды выводится на индикатор",
  "Temperature", "The currently measured temperature appears on the display")
p("RefDensity", FLT, R, 0x101, "Плотность при норм. условиях", "Плотность, приведённая к нормальной температуре",
  "Reference Density", "Density referred to the reference temperature")
p("CorrVolumeFlow", FLT, R, 0x101, "Приведённый объёмный расход", "Объёмный расход, приведённый к нормальным условиям",
  "Corrected Volume Flow", "Volume flow referred to reference conditions")
p("Pressure", FLT, R, 0x101, "Давление", "Давление среды, используемое для компенсации",
  "Pressure", "Process pressure used for compensation")
for name, ru, en in (
        ("UnitMassFlow", "массового расхода", "mass flow"),
        ("UnitVolumeFlow", "объёмного расхода", "volume flow"),
        ("UnitDensity", "плотности", "density"),
        ("UnitTemperature", "температуры", "temperature"),
        ("UnitCorrVolumeFlow", "приведённого объёмного расхода", "corrected volume flow"),
        ("UnitRefDensity", "плотности при норм. условиях", "reference density"),
        ("UnitMass", "массы", "mass"),
        ("UnitVolume", "объёма", "volume"),
        ("UnitCorrVolume", "приведённого объёма", "corrected volume")):
    p(name, U16, W, 0x202, f"Единица {ru}", f"Единица измерения {ru} (выбор из списка)",
      f"Unit of {en.title()}", f"Unit of measure of the {en} (choice from the list)")

# ---------------------------------------------------------------- 4
section("Основные: отд. комп.", "Основные величины: раздельно по компонентам", 350)
for name, ru, en in (
        ("TargetDensity", "Плотность целевой среды", "Target Density"),
        ("CarrierDensity", "Плотность среды-носителя", "Carrier Density"),
        ("TargetMassFlow", "Массовый расход целевой среды", "Target Mass Flow"),
        ("CarrierMassFlow", "Массовый расход среды-носителя", "Carrier Mass Flow"),
        ("TargetVolumeFlow", "Объёмный расход целевой среды", "Target Volume Flow"),
        ("CarrierVolumeFlow", "Объёмный расход среды-носителя", "Carrier Volume Flow"),
        ("TargetMassConcentration", "Массовая доля целевой среды, %", "Target Mass Concentration, %"),
        ("CarrierMassConcentration", "Массовая доля среды-носителя, %", "Carrier Mass Concentration, %"),
        ("TargetVolumeConcentration", "Объёмная доля целевой среды, %", "Target Volume Concentration, %"),
        ("CarrierVolumeConcentration", "Объёмная доля среды-носителя, %", "Carrier Volume Concentration, %")):
    p(name, FLT, R, 0x101, ru, f"{ru} при раздельном учёте компонентов смеси",
      en, f"{en} when the components of a mixture are measured apart")

# ---------------------------------------------------------------- 5
section("Системные", "Системные параметры", 400)
for name, at, ru, ru_hint, en, en_hint in (
        ("HardWareVersion", 400, "Версия ПМ", "Первое число версии процессорного модуля", "PM Version", "First number of the processor module version"),
        ("HardModification", 401, "Модификация ПМ", "Второе число версии процессорного модуля", "PM Modification", "Second number of the processor module version"),
        ("SoftRevision", 402, "Ревизия ПО ПМ", "Третье число версии процессорного модуля", "PM Software Revision", "Third number of the processor module version"),
        ("RevisionDay", 403, "Дата ПО ПМ: день", "День выпуска программы процессорного модуля", "PM Software Date: Day", "Day of release of the processor module software"),
        ("RevisionMonth", 404, "Дата ПО ПМ: месяц", "Месяц выпуска программы процессорного модуля", "PM Software Date: Month", "Month of release of the processor module software"),
        ("RevisionYear", 405, "Дата ПО ПМ: год", "Год выпуска программы процессорного модуля, от 2000", "PM Software Date: Year", "Year of release of the processor module software, counted from 2000")):
    p(name, U16, R, 0x101, ru, ru_hint, en, en_hint, at=at)
p("FlowDamping", FLT, W, 0x202, "Демпфирование расхода, с", "Постоянная времени сглаживания расхода, 0...60 с",
  "Flow Damping, s", "Time constant of the flow smoothing, 0 to 60 s")
p("EpdValueLow", FLT, W, 0x202, "Порог пустой трубы, кг/м³", "Плотность, ниже которой трубка считается пустой и расход обнуляется, кг/м³",
  "Empty Pipe Limit, kg/m³", "Density below which the tube counts as empty and the flow is set to zero, kg/m³")
p("ModeRefDensity", U16, W, 0x202, "Расчёт плотности при норм. усл.", "Способ приведения плотности к нормальным условиям (выбор из списка)",
  "Reference Density Mode", "How the density is referred to reference conditions (choice from the list)")
p("Alfa", FLT, W, 0x202, "Коэффициент альфа", "Линейный коэффициент объёмного расширения среды, 1/°C",
  "Alpha Coefficient", "Linear volume expansion coefficient of the medium, 1/°C")
p("Betta", FLT, W, 0x202, "Коэффициент бета", "Квадратичный коэффициент объёмного расширения среды, 1/°C²",
  "Beta Coefficient", "Quadratic volume expansion coefficient of the medium, 1/°C²")
p("RefTemperature", FLT, W, 0x202, "Нормальная температура, °C", "Температура, к которой приводятся плотность и объём, °C",
  "Reference Temperature, °C", "Temperature to which density and volume are referred, °C")
p("FixUnitRefDensity", U16, W, 0x202, "Единица фикс. плотности", "Единица измерения фиксированной плотности при нормальных условиях (выбор из списка)",
  "Fixed Ref. Density Unit", "Unit of the fixed reference density (choice from the list)")
p("FixRefDensity", FLT, W, 0x202, "Фикс. плотность при норм. усл.", "Плотность при нормальных условиях, задаваемая вручную",
  "Fixed Reference Density", "Reference density entered by hand")
p("ResetProcessor", U16, W, 0x202, "Перезапуск прибора", "Запись 1 перезапускает процессорный модуль",
  "Restart Device", "Writing 1 restarts the processor module")
p("AssLowFlow_CutOff", U16, W, 0x202, "Величина для отсечки", "Величина, к которой применяется отсечка малых расходов (выбор из списка)",
  "Low Flow Cut-off Variable", "Variable to which the low flow cut-off applies (choice from the list)", at=421)
p("AssLowFlow_Unit", U16, W, 0x202, "Единица отсечки", "Единица измерения порога отсечки малых расходов (выбор из списка)",
  "Low Flow Cut-off Unit", "Unit of the low flow cut-off limit (choice from the list)")
p("ValLowFlow_CutOff", FLT, W, 0x202, "Порог отсечки малых расходов", "Расход, ниже которого показания обнуляются",
  "Low Flow Cut-off", "Flow below which the reading is set to zero")
p("TimeShock", FLT, W, 0x202, "Время подавления скачков, с", "Время, в течение которого подавляются кратковременные выбросы расхода, с",
  "Spike Suppression Time, s", "Time during which short flow spikes are suppressed, s")
p("AssignParamFixed", U16, W, 0x202, "Фиксируемая величина", "Величина, значение которой фиксируется при ошибке (выбор из списка)",
  "Fixed Variable", "Variable whose value is held on an error (choice from the list)")
p("ParamFixed", FLT, W, 0x202, "Фиксированное значение", "Значение, выдаваемое для фиксируемой величины",
  "Fixed Value", "Value given for the fixed variable")
p("DevAddr", U16, W, 0x202, "Modbus адрес устройства", "Адрес устройства в сети Modbus. Допустимые значения: 1...247",
  "Modbus Address", "For entering the device address. User input: 1 to 247", at=430)
p("BaudIndex", U16, W, 0x202, "Скорость обмена", "Скорость передачи данных по интерфейсу RS-485 (выбор из списка)",
  "Baud Rate", "Data rate of the RS-485 interface (choice from the list)", at=431)
p("Parity", U16, W, 0x202, "Контроль четности", "Контроль четности при передаче: 0 = нет; 1 = нечет; 2 = чет",
  "Parity", "For selecting whether no parity bit or an even or uneven parity bit should be transmitted. 0 = NONE; 1 = ODD; 2 = EVEN", at=432)
p("WriteProtection", U16, W, 0x202, "Защита от записи", "Запрет изменения параметров по интерфейсу: 0 = выключена; 1 = включена",
  "Write Protection", "Locks the parameters against changes over the interface: 0 = off; 1 = on")
p("DensityDamping", FLT, W, 0x202, "Демпфирование плотности, с", "Постоянная времени сглаживания плотности, 0...60 с",
  "Density Damping, s", "Time constant of the density smoothing, 0 to 60 s")
p("ModbusMapMode", U16, W, 0x202, "Карта регистров Modbus", "Набор регистров, которым отвечает прибор (выбор из списка)",
  "Modbus Map Mode", "Register map the device answers with (choice from the list)", at=436)
p("FloatByteOrder", U16, W, 0x202, "Порядок байтов float", "Порядок следования байтов числа с плавающей точкой в двух регистрах (выбор из списка)",
  "Float Byte Order", "Order of the bytes of a floating-point number in its two registers (choice from the list)", at=437)
p("PressCompensEnable", U16, W, 0x202, "Компенсация давления", "Учёт влияния давления на расход и плотность: 0 = выключен; 1 = включен",
  "Pressure Compensation", "Corrects flow and density for pressure: 0 = off; 1 = on")
p("UnitPressure", U16, W, 0x202, "Единица давления", "Единица измерения давления (выбор из списка)",
  "Unit of Pressure", "Unit of measure of the pressure (choice from the list)")
p("FixedPressureInput", FLT, W, 0x202, "Фиксированное давление", "Давление для компенсации, если оно не измеряется",
  "Fixed Pressure", "Pressure used for compensation when none is measured")
p("MM_MassFlowCutoff", FLT, W, 0x200, "Отсечка массового расхода ИМ", "Порог отсечки массового расхода в измерительном модуле, кг/с",
  "MM Mass Flow Cut-off", "Mass flow cut-off limit in the measuring module, kg/s")
p("MM_VolumeFlowCutoff", FLT, W, 0x200, "Отсечка объёмного расхода ИМ", "Порог отсечки объёмного расхода в измерительном модуле, м³/с",
  "MM Volume Flow Cut-off", "Volume flow cut-off limit in the measuring module, m³/s")
p("DensityCutoff", FLT, W, 0x200, "Отсечка плотности, кг/м³", "Плотность, ниже которой измерение плотности не выполняется, кг/м³",
  "Density Cut-off, kg/m³", "Density below which no density is measured, kg/m³")
p("MM_DriveGain", FLT, W, 0x200, "Предел усиления возбуждения ИМ, %", "Наибольший уровень сигнала возбуждения, задаваемый измерительному модулю, %",
  "MM Drive Gain Limit, %", "Highest drive signal level allowed to the measuring module, %")
p("MM_DeviceTypeCode", U16, W, 0x200, "Код типа устройства", "Код типа устройства для цифровых протоколов",
  "Device Type Code", "Device type code for the digital protocols")
p("MM_ManufactureId", U16, W, 0x200, "Код изготовителя", "Код изготовителя для цифровых протоколов",
  "Manufacturer ID", "Manufacturer code for the digital protocols")
p("SlugFlow_Enable", U16, W, 0x202, "Контроль газовых пробок", "Обнаружение газовых пробок по плотности: 0 = выключено; 1 = включено",
  "Slug Flow Detection", "Detects gas slugs from the density: 0 = off; 1 = on")
p("SlugFlow_BreakTime", FLT, W, 0x202, "Время газовой пробки, с", "Время, после которого газовая пробка считается ошибкой, с",
  "Slug Flow Time, s", "Time after which a gas slug counts as an error, s")
p("SlugFlow_HiLimit", FLT, W, 0x202, "Верхний предел плотности", "Плотность, выше которой фиксируется газовая пробка, кг/м³",
  "Slug Flow High Limit", "Density above which a slug is detected, kg/m³")
p("SlugFlow_LoLimit", FLT, W, 0x202, "Нижний предел плотности", "Плотность, ниже которой фиксируется газовая пробка, кг/м³",
  "Slug Flow Low Limit", "Density below which a slug is detected, kg/m³")
for i, name in enumerate(("HartTag01", "HartTag23", "HartTag45", "HartTag67")):
    p(name, CHR, W, 0x202, f"Тег HART, символы {2 * i + 1}-{2 * i + 2}", f"Символы {2 * i + 1} и {2 * i + 2} короткого тега HART",
      f"HART Tag, Characters {2 * i + 1}-{2 * i + 2}", f"Characters {2 * i + 1} and {2 * i + 2} of the short HART tag", at=459 + i)
p("CommProtocol", U16, W, 0x202, "Протокол связи", "Протокол связи по токовому выходу: Modbus или HART (выбор из списка)",
  "Communication Protocol", "Protocol over the current output: Modbus or HART (choice from the list)")
p("TempDamping", FLT, W, 0x202, "Демпфирование температуры, с", "Постоянная времени сглаживания температуры, 0...60 с",
  "Temperature Damping, s", "Time constant of the temperature smoothing, 0 to 60 s")
p("PresSourceSelect", U16, W, 0x202, "Источник давления", "Откуда берётся давление для компенсации: фиксированное значение или внешний прибор (выбор из списка)",
  "Pressure Source", "Where the pressure for compensation comes from: fixed value or external device (choice from the list)")
p("CaughtPresFsMode", U16, W, 0x202, "Давление при отказе", "Действие при потере связи с внешним датчиком давления (выбор из списка)",
  "Pressure Fail-safe Mode", "What happens when the external pressure device stops answering (choice from the list)")
p("FixPressureUnit", U16, W, 0x202, "Единица фикс. давления", "Единица измерения фиксированного давления (выбор из списка)",
  "Fixed Pressure Unit", "Unit of the fixed pressure (choice from the list)")
p("ResetSource", U16, W, 0x101, "Причина перезапуска", "Причина последнего перезапуска процессорного модуля",
  "Reset Source", "Cause of the last restart of the processor module", in_sets=upto(6))
back("ResetSource", U16, W, 0x101, "Причина перезапуска", "Причина последнего перезапуска процессорного модуля: питание, сторожевой таймер, команда или сбой",
     "Reset Source", "Cause of the last restart of the processor module: power, watchdog, command or fault", at=469, in_sets=since(7))
p("UpTime", I32, R, 0x101, "Время работы, с", "Время работы с последнего включения, с",
  "Up Time, s", "Time since the last power-up, s", at=470)
p("SensorOrientInput", U16, W, 0x202, "Ориентация сенсора", "Положение сенсора на трубопроводе (выбор из списка)",
  "Sensor Orientation", "Position of the sensor on the pipeline (choice from the list)", at=472, in_sets=since(5))
p("SwitchesState", U16, R, 0x101, "Микропереключатели", "Состояние микропереключателей процессорного модуля (битовое поле)",
  "Micro-switches", "State of the processor module's micro-switches (bit field)", at=473, in_sets=since(5))

# ---------------------------------------------------------------- 6
section("Линейная коррекция", "Линейная коррекция и установка нуля", 500)
p("ZeroPointAdjust", U16, W, 0x202, "Установка нуля", "Запись 1 запускает установку нуля расхода; трубка должна быть заполнена, поток остановлен",
  "Zero Point Adjustment", "Writing 1 starts the flow zero adjustment; the tube must be full and the flow stopped")
p("Progress", U16, R, 0x101, "Ход установки нуля, %", "Выполненная часть установки нуля, %",
  "Zeroing Progress, %", "Completed part of the zero adjustment, %")
p("ZeroPoint", FLT, W, 0x202, "Точка нуля", "Текущее значение нуля расхода",
  "Zero Point", "Current flow zero point")
for name, ru, en in (("MassFlow", "массового расхода", "Mass Flow"), ("VolumeFlow", "объёмного расхода", "Volume Flow"),
                     ("Density", "плотности", "Density"), ("Temperature", "температуры", "Temperature")):
    p(f"MFactor{name}", FLT, W, 0x202, f"Множитель {ru}", f"Коэффициент наклона линейной коррекции {ru}",
      f"{en} Factor", f"Slope of the linear correction of the {en.lower()}")
    p(f"MOffset{name}", FLT, W, 0x202, f"Смещение {ru}", f"Смещение линейной коррекции {ru}",
      f"{en} Offset", f"Offset of the linear correction of the {en.lower()}")
p("RestoreFactoryZeroPoint", U16, W, 0x202, "Восстановить заводской ноль", "Запись 1 возвращает заводское значение нуля расхода",
  "Restore Factory Zero", "Writing 1 restores the factory flow zero point")
p("ZpSource", U16, R, 0x101, "Источник нуля", "Откуда взято текущее значение нуля: завод, пользователь или предыдущее",
  "Zero Point Source", "Where the current zero point comes from: factory, user or previous")
p("ZpAdjustStatus", U16, R, 0x101, "Результат установки нуля", "Результат последней установки нуля (код из списка)",
  "Zeroing Result", "Result of the last zero adjustment (code from the list)")
p("ZpCurrValue", FLT, R, 0x101, "Измеренный ноль", "Значение нуля, полученное последней установкой",
  "Measured Zero", "Zero value found by the last adjustment")
p("ZpToPreviousOffset", FLT, R, 0x101, "Отклонение от прежнего нуля", "Разность измеренного и прежнего значений нуля",
  "Offset to Previous Zero", "Difference between the measured and the previous zero")
p("ZpCurrValueStdDev", FLT, R, 0x101, "СКО измеренного нуля", "Среднеквадратичное отклонение при установке нуля",
  "Zero Standard Deviation", "Standard deviation during the zero adjustment")
p("ZpStdDevLimit", FLT, W, 0x200, "Предел СКО нуля", "Наибольшее СКО, при котором установка нуля принимается",
  "Zero Std. Dev. Limit", "Largest standard deviation at which the zero adjustment is accepted")
p("ZpToFactoryOffsetLimit", FLT, W, 0x200, "Предел отклонения от заводского нуля", "Наибольшее допустимое отклонение нового нуля от заводского",
  "Offset to Factory Limit", "Largest permissible deviation of the new zero from the factory zero")
p("ZpZeroingTime", FLT, W, 0x202, "Время установки нуля, с", "Продолжительность установки нуля, с",
  "Zeroing Time, s", "Duration of the zero adjustment, s")
p("ZpAttemptsCount", U16, W, 0x101, "Число попыток", "Количество попыток установки нуля",
  "Zeroing Attempts", "Number of zero adjustment attempts")
p("ZpPassCount", U16, W, 0x101, "Число удачных попыток", "Количество успешных установок нуля",
  "Successful Zeroings", "Number of successful zero adjustments")
p("ZpCurrValToFactOffset", FLT, R, 0x101, "Отклонение от заводского нуля", "Разность измеренного и заводского значений нуля",
  "Offset to Factory Zero", "Difference between the measured and the factory zero")

# ---------------------------------------------------------------- 7
section("Группа ЖКИ", "Индикатор", 600)
p("Contrast", U16, W, 0x202, "Контрастность", "Контрастность жидкокристаллического индикатора",
  "Contrast", "Contrast of the liquid-crystal display")
p("ImageOrientation", U16, W, 0x202, "Поворот изображения", "Поворот изображения на индикаторе (выбор из списка)",
  "Image Orientation", "Rotation of the image on the display (choice from the list)")
p("Language", U16, W, 0x202, "Язык индикатора", "Язык меню индикатора (выбор из списка)",
  "Display Language", "Language of the display menus (choice from the list)")
p("RapidTotalMenu", U16, W, 0x202, "Быстрый доступ к сумматорам", "Показ меню сумматоров по кнопке: 0 = выключен; 1 = включен",
  "Quick Totalizer Menu", "Shows the totalizer menu at a key press: 0 = off; 1 = on")
for line, number, mix in (("F1", 1, False), ("F1Mix", 1, True), ("F2", 2, False), ("F2Mix", 2, True)):
    ru_line = f"Строка {number}" + (" (смесь)" if mix else "")
    en_line = f"Line {number}" + (" (Mixture)" if mix else "")
    ru_where = f"в строке {number} индикатора" + (" при раздельном учёте компонентов" if mix else "")
    en_where = f"in line {number} of the display" + (" while the components are measured apart" if mix else "")
    p(f"{line}_Assign", U16, W, 0x202, f"{ru_line}: величина", f"Величина, показываемая {ru_where} (выбор из списка)",
      f"{en_line}: Variable", f"Variable shown {en_where} (choice from the list)")
    p(f"{line}_Format", U16, W, 0x202, f"{ru_line}: формат", f"Число знаков после запятой {ru_where}",
      f"{en_line}: Format", f"Number of decimals {en_where}")
    p(f"{line}_Unit", U16, W, 0x202, f"{ru_line}: единица", f"Единица измерения величины {ru_where} (выбор из списка)",
      f"{en_line}: Unit", f"Unit of the variable {en_where} (choice from the list)")
    p(f"{line}_V100", FLT, W, 0x202, f"{ru_line}: 100% шкалы", f"Значение величины, соответствующее полной шкале {ru_where}",
      f"{en_line}: 100% Value", f"Value of the variable at full scale {en_where}")
p("Screensaver_Enabled", U16, W, 0x202, "Заставка", "Гашение индикатора при бездействии: 0 = выключено; 1 = включено",
  "Screensaver", "Blanks the display when idle: 0 = off; 1 = on", at=624, in_sets=since(8))
p("Screensaver_Interval", U16, W, 0x202, "Задержка заставки, мин", "Время бездействия до гашения индикатора, мин",
  "Screensaver Delay, min", "Idle time before the display blanks, min", at=625, in_sets=since(8))
p("Screensaver_OnAlarm", U16, W, 0x202, "Заставка при аварии", "Гасить индикатор и при активной аварии: 0 = нет; 1 = да",
  "Screensaver on Alarm", "Blanks the display even while an alarm is active: 0 = no; 1 = yes", at=626, in_sets=since(8))
