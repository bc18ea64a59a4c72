"""Sections 8 to 18 of the processor module's map."""
from pm_params import (ALL, FLT, I32, CHR, R, U16, W, back, gap, p, section, since, sets, upto)

# ---------------------------------------------------------------- 8 to 11
def totalizer(n, base, failsafe=False):
    section(f"Сумматор №{n}", f"Сумматор №{n}", base)
    if failsafe:
        p("SumFailsafeMode", U16, W, 0x202, "Сумматоры при ошибке", "Поведение всех сумматоров при ошибке измерения: продолжать или остановить счёт",
          "Totalizers on Error", "What every totalizer does on a measuring error: keep counting or stop")
    p(f"SumAssign{n}", U16, W, 0x202, f"Величина сумматора {n}", f"Величина, накапливаемая сумматором {n} (выбор из списка)",
      f"Totalizer {n} Variable", f"Variable that totalizer {n} accumulates (choice from the list)", at=base + (1 if failsafe else 0))
    p(f"SumUnit{n}", U16, W, 0x202, f"Единица сумматора {n}", f"Единица измерения сумматора {n} (выбор из списка)",
      f"Totalizer {n} Unit", f"Unit of totalizer {n} (choice from the list)")
    p(f"SumState{n}", U16, W, 0x202, f"Состояние сумматора {n}", f"Счёт сумматора {n}: 0 = остановлен; 1 = идёт",
      f"Totalizer {n} State", f"Counting of totalizer {n}: 0 = stopped; 1 = running")
    p(f"SumMode{n}", U16, W, 0x202, f"Режим сумматора {n}", f"Направление потока, учитываемое сумматором {n}: прямое, обратное или разность",
      f"Totalizer {n} Mode", f"Flow direction counted by totalizer {n}: forward, reverse or net")
    p(f"SumReset{n}", U16, W, 0x202, f"Сброс сумматора {n}", f"Запись 1 обнуляет сумматор {n}",
      f"Totalizer {n} Reset", f"Writing 1 clears totalizer {n}")
    p(f"SumOverFlow{n}", FLT, R, 0x101, f"Переполнения сумматора {n}", f"Число переполнений сумматора {n}",
      f"Totalizer {n} Overflows", f"Number of overflows of totalizer {n}")
    p(f"Sum{n}", FLT, W, 0x101, f"Сумматор {n}", f"Накопленное значение сумматора {n}",
      f"Totalizer {n}", f"Accumulated value of totalizer {n}")
    p(f"SumTime{n}", FLT, W, 0x101, f"Время счёта сумматора {n}, ч", f"Время, в течение которого сумматор {n} вёл счёт, ч",
      f"Totalizer {n} Time, h", f"Time during which totalizer {n} has been counting, h")


totalizer(1, 700, failsafe=True)
totalizer(3, 750)
totalizer(2, 800)
totalizer(4, 850)


# ---------------------------------------------------------------- 12 to 14
def freq_output(prefix, ru_out, en_out):
    p(f"{prefix}_Assign", U16, W, 0x202, f"{ru_out}: величина", "Величина, передаваемая частотой выхода (выбор из списка)",
      f"{en_out}: Variable", "Variable sent as the output frequency (choice from the list)")
    p(f"{prefix}_Mode", U16, W, 0x202, f"{ru_out}: направление", "Учитываемое направление потока: прямое, обратное или оба",
      f"{en_out}: Direction", "Flow direction taken into account: forward, reverse or both")
    p(f"{prefix}_Unit", U16, W, 0x202, f"{ru_out}: единица", "Единица измерения границ диапазона (выбор из списка)",
      f"{en_out}: Unit", "Unit of the range limits (choice from the list)")
    p(f"{prefix}_MaxFreq", FLT, W, 0x202, f"{ru_out}: макс. частота, Гц", "Частота на верхней границе диапазона, Гц",
      f"{en_out}: Max Frequency, Hz", "Frequency at the upper range value, Hz")
    p(f"{prefix}_MinFreq", FLT, W, 0x202, f"{ru_out}: мин. частота, Гц", "Частота на нижней границе диапазона, Гц",
      f"{en_out}: Min Frequency, Hz", "Frequency at the lower range value, Hz")
    p(f"{prefix}_MaxValue", FLT, W, 0x202, f"{ru_out}: верхняя граница", "Значение величины, которому соответствует максимальная частота",
      f"{en_out}: Upper Range Value", "Value of the variable at the maximum frequency")
    p(f"{prefix}_MinValue", FLT, W, 0x202, f"{ru_out}: нижняя граница", "Значение величины, которому соответствует минимальная частота",
      f"{en_out}: Lower Range Value", "Value of the variable at the minimum frequency")
    p(f"{prefix}_FailsafeMode", U16, W, 0x202, f"{ru_out}: при ошибке", "Сигнал выхода при ошибке измерения (выбор из списка)",
      f"{en_out}: Fail-safe Mode", "Output signal on a measuring error (choice from the list)")
    p(f"{prefix}_FailValue", FLT, W, 0x202, f"{ru_out}: частота при ошибке, Гц", "Частота, выдаваемая при ошибке измерения, Гц",
      f"{en_out}: Fail-safe Frequency, Hz", "Frequency sent on a measuring error, Hz")
    p(f"{prefix}_Frequency", FLT, R, 0x101, f"{ru_out}: частота, Гц", "Текущая частота на выходе, Гц",
      f"{en_out}: Frequency, Hz", "Present frequency at the output, Hz")
    p(f"{prefix}_SimMode", U16, W, 0x202, f"{ru_out}: имитация", "Выдача заданной частоты для проверки: 0 = выключена; 1 = включена",
      f"{en_out}: Simulation", "Sends a set frequency for testing: 0 = off; 1 = on")
    p(f"{prefix}_SimFreq", FLT, W, 0x202, f"{ru_out}: частота имитации, Гц", "Частота, выдаваемая в режиме имитации, Гц",
      f"{en_out}: Simulated Frequency, Hz", "Frequency sent in simulation, Hz")


def status_output(prefix, ru_out, en_out, at=None):
    p(f"{prefix}_Assign", U16, W, 0x202, f"{ru_out}: событие", "Событие или величина, по которой переключается выход (выбор из списка)",
      f"{en_out}: Assignment", "Event or variable that switches the output (choice from the list)", at=at)
    p(f"{prefix}_Mode", U16, W, 0x202, f"{ru_out}: активный уровень", "Состояние выхода при наступлении события: замкнут или разомкнут",
      f"{en_out}: Active Level", "State of the output while the event holds: closed or open")
    p(f"{prefix}_Unit", U16, W, 0x202, f"{ru_out}: единица", "Единица измерения порогов (выбор из списка)",
      f"{en_out}: Unit", "Unit of the thresholds (choice from the list)")
    p(f"{prefix}_OnValue", FLT, W, 0x202, f"{ru_out}: порог включения", "Значение величины, при котором выход включается",
      f"{en_out}: On Threshold", "Value of the variable at which the output switches on")
    p(f"{prefix}_OffValue", FLT, W, 0x202, f"{ru_out}: порог выключения", "Значение величины, при котором выход выключается",
      f"{en_out}: Off Threshold", "Value of the variable at which the output switches off")
    p(f"{prefix}_OnDelay", FLT, W, 0x202, f"{ru_out}: задержка включения, с", "Время, которое условие включения должно держаться, с",
      f"{en_out}: On Delay, s", "Time the switch-on condition must hold, s")
    p(f"{prefix}_OffDelay", FLT, W, 0x202, f"{ru_out}: задержка выключения, с", "Время, которое условие выключения должно держаться, с",
      f"{en_out}: Off Delay, s", "Time the switch-off condition must hold, s")
    p(f"{prefix}_Status", U16, R, 0x101, f"{ru_out}: состояние", "Текущее состояние выхода: 0 = выключен; 1 = включен",
      f"{en_out}: State", "Present state of the output: 0 = off; 1 = on")
    p(f"{prefix}_SimMode", U16, W, 0x202, f"{ru_out}: имитация", "Установка состояния выхода для проверки: 0 = выключена; 1 = включена",
      f"{en_out}: Simulation", "Sets the output state for testing: 0 = off; 1 = on")
    p(f"{prefix}_SimVal", U16, W, 0x202, f"{ru_out}: состояние имитации", "Состояние выхода в режиме имитации: 0 = выключен; 1 = включен",
      f"{en_out}: Simulated State", "Output state in simulation: 0 = off; 1 = on")


section("Выход1: Имп/Част/Стат", "Выход 1: импульсный, частотный, статусный", 900)
p("PFS1_Mode", U16, W, 0x202, "Выход 1: режим", "Режим выхода 1: импульсный, частотный или статусный (выбор из списка)",
  "Output 1: Mode", "Mode of output 1: pulse, frequency or status (choice from the list)", at=900)
freq_output("PFSf", "Частотный выход 1", "Frequency Output 1")
p("PFSp_Assign", U16, W, 0x202, "Импульсный выход 1: величина", "Величина, по которой выдаются импульсы (выбор из списка)",
  "Pulse Output 1: Variable", "Variable for which pulses are sent (choice from the list)")
p("PFSp_Mode", U16, W, 0x202, "Импульсный выход 1: направление", "Учитываемое направление потока: прямое, обратное или оба",
  "Pulse Output 1: Direction", "Flow direction taken into account: forward, reverse or both")
p("PFSp_PulseValue", FLT, W, 0x202, "Импульсный выход 1: цена импульса", "Количество величины, соответствующее одному импульсу",
  "Pulse Output 1: Pulse Value", "Amount of the variable per pulse")
p("PFSp_PulseWidth", FLT, W, 0x202, "Импульсный выход 1: длительность, мс", "Длительность импульса, мс",
  "Pulse Output 1: Pulse Width, ms", "Width of one pulse, ms")
p("PFSp_SimMode", U16, W, 0x202, "Импульсный выход 1: имитация", "Выдача заданного числа импульсов для проверки: 0 = выключена; 1 = включена",
  "Pulse Output 1: Simulation", "Sends a set number of pulses for testing: 0 = off; 1 = on")
p("PFSp_FailsafeMode", U16, W, 0x202, "Импульсный выход 1: при ошибке", "Поведение выхода при ошибке измерения (выбор из списка)",
  "Pulse Output 1: Fail-safe Mode", "Behaviour of the output on a measuring error (choice from the list)")
p("PFSp_DelayReaction", FLT, W, 0x202, "Импульсный выход 1: задержка, с", "Задержка реакции выхода на изменение расхода, с",
  "Pulse Output 1: Reaction Delay, s", "Delay of the output's reaction to a change of flow, s")
p("PFSp_Frequency", FLT, R, 0x101, "Импульсный выход 1: частота, Гц", "Текущая частота следования импульсов, Гц",
  "Pulse Output 1: Frequency, Hz", "Present pulse rate, Hz")
p("PFSp_CountDown", U16, W, 0x202, "Импульсный выход 1: импульсов имитации", "Число импульсов, выдаваемых в режиме имитации",
  "Pulse Output 1: Simulated Pulses", "Number of pulses sent in simulation")
p("PFSp_Counter", I32, R, 0x101, "Импульсный выход 1: счётчик", "Число импульсов, выданных с момента включения",
  "Pulse Output 1: Counter", "Number of pulses sent since power-up")
status_output("PFSs", "Статусный выход 1", "Status Output 1", at=935)

section("Выход2: Част/Стат", "Выход 2: частотный, статусный", 1000)
p("FS2_Mode", U16, W, 0x202, "Выход 2: режим", "Режим выхода 2: частотный или статусный (выбор из списка)",
  "Output 2: Mode", "Mode of output 2: frequency or status (choice from the list)", at=1000)
freq_output("FSf", "Частотный выход 2", "Frequency Output 2")
status_output("FSs", "Статусный выход 2", "Status Output 2", at=1020)

section("Выход3: Статусный", "Выход 3: статусный", 1100)
status_output("DOs", "Статусный выход 3", "Status Output 3", at=1100)

# ---------------------------------------------------------------- 15
section("Токовый выход", "Токовый выход 4-20 мА", 1200)
p("CUR_Assign", U16, W, 0x202, "Величина токового выхода", "Величина, передаваемая токовым сигналом (выбор из списка)",
  "Current Output Variable", "Variable sent as the current signal (choice from the list)", at=1200)
p("CUR_Unit", U16, W, 0x202, "Единица токового выхода", "Единица измерения границ диапазона (выбор из списка)",
  "Current Output Unit", "Unit of the range limits (choice from the list)")
p("CUR_Value_4mA", FLT, W, 0x202, "Значение при 4 мА", "Значение величины, которому соответствует ток 4 мА",
  "Value at 4 mA", "Value of the variable at 4 mA")
p("CUR_Value_20mA", FLT, W, 0x202, "Значение при 20 мА", "Значение величины, которому соответствует ток 20 мА",
  "Value at 20 mA", "Value of the variable at 20 mA")
p("CUR_Measuring_Mode", U16, W, 0x202, "Направление потока", "Учитываемое направление потока: прямое, обратное или оба",
  "Flow Direction", "Flow direction taken into account: forward, reverse or both")
p("CUR_DacCode", FLT, W, 0x100, "Код ЦАП", "Код, записанный в цифро-аналоговый преобразователь токового выхода",
  "DAC Code", "Code written to the current output's digital-to-analogue converter")
p("CUR_Failsafe_Mode", U16, W, 0x202, "Ток при ошибке", "Ток при ошибке измерения: ниже 3,6 мА, выше 21 мА или последнее значение",
  "Fail-safe Current", "Current on a measuring error: below 3.6 mA, above 21 mA or the last value")
p("CUR_Current", FLT, R, 0x101, "Ток, мА", "Текущий ток выхода, мА",
  "Current, mA", "Present output current, mA")
p("CUR_Simulation_Mode", U16, W, 0x202, "Имитация тока", "Выдача заданного тока для проверки: 0 = выключена; 1 = включена",
  "Current Simulation", "Sends a set current for testing: 0 = off; 1 = on")
p("CUR_Value_Simulation", FLT, W, 0x202, "Ток имитации, мА", "Ток, выдаваемый в режиме имитации, мА",
  "Simulated Current, mA", "Current sent in simulation, mA")
p("CUR_Current_Offset", FLT, W, 0x200, "Смещение тока", "Смещение калибровки токового выхода, мА",
  "Current Offset", "Calibration offset of the current output, mA")
p("CUR_Current_Gain", FLT, W, 0x200, "Коэффициент тока", "Коэффициент усиления калибровки токового выхода",
  "Current Gain", "Calibration gain of the current output")
p("CUR_Restore_Coefficient", U16, W, 0x200, "Восстановить калибровку", "Запись 1 возвращает заводскую калибровку токового выхода",
  "Restore Calibration", "Writing 1 restores the factory calibration of the current output")
p("CUR_Temp", FLT, R, 0x100, "Температура выхода, °C", "Температура схемы токового выхода, °C",
  "Output Temperature, °C", "Temperature of the current output circuit, °C")
p("CUR_Adjustment_Mode", U16, W, 0x202, "Подстройка тока", "Режим подстройки токового выхода по эталонному амперметру (выбор из списка)",
  "Current Trim Mode", "Trim of the current output against a reference meter (choice from the list)")
p("CUR_Trim_4mA", FLT, W, 0x202, "Измеренный ток 4 мА", "Ток, показанный эталонным амперметром при выдаче 4 мА, мА",
  "Measured 4 mA", "Current shown by the reference meter while 4 mA is sent, mA")
p("CUR_Trim_20mA", FLT, W, 0x202, "Измеренный ток 20 мА", "Ток, показанный эталонным амперметром при выдаче 20 мА, мА",
  "Measured 20 mA", "Current shown by the reference meter while 20 mA is sent, mA")
p("CUR_Standard_4mA", FLT, W, 0x200, "Эталонный ток 4 мА", "Номинальное значение нижней точки подстройки, мА",
  "Standard 4 mA", "Nominal value of the lower trim point, mA")
p("CUR_Standard_20mA", FLT, W, 0x200, "Эталонный ток 20 мА", "Номинальное значение верхней точки подстройки, мА",
  "Standard 20 mA", "Nominal value of the upper trim point, mA")
p("CUR_PercentRange", FLT, R, 0x101, "Процент диапазона, %", "Положение текущего значения в диапазоне токового выхода, %",
  "Percent of Range, %", "Position of the present value within the current output range, %")
p("CUR_MultidropMode", U16, W, 0x202, "Многоточечный режим", "Фиксированный ток 4 мА для работы нескольких приборов на линии HART: 0 = выключен; 1 = включен",
  "Multidrop Mode", "Fixed 4 mA for several devices on one HART loop: 0 = off; 1 = on", at=1233)

# ---------------------------------------------------------------- 16
section("Ток. скрыт. пар-ры", "Токовый выход: скрытые параметры", 1300)
p("CUR_SN", U16, W, 0x000, "Серийный номер выхода", "Заводской номер платы токового выхода",
  "Output Serial Number", "Serial number of the current output board", at=1300)
p("CUR_DD", U16, W, 0x000, "Калибровка выхода: день", "День калибровки токового выхода",
  "Output Calibration Day", "Day of the current output calibration")
p("CUR_MM", U16, W, 0x000, "Калибровка выхода: месяц", "Месяц калибровки токового выхода",
  "Output Calibration Month", "Month of the current output calibration")
p("CUR_YY", U16, W, 0x000, "Калибровка выхода: год", "Год калибровки токового выхода (две последние цифры)",
  "Output Calibration Year", "Year of the current output calibration (last two digits)")
p("CUR_Hidden_Offset", FLT, W, 0x000, "Заводское смещение тока", "Заводское смещение калибровки токового выхода, мА",
  "Factory Current Offset", "Factory calibration offset of the current output, mA")
p("CUR_Hidden_Gain", FLT, W, 0x000, "Заводской коэффициент тока", "Заводской коэффициент усиления токового выхода",
  "Factory Current Gain", "Factory calibration gain of the current output")
for letter, ru_what, en_what in (("a", "коррекции тока", "current correction"), ("b", "коррекции кода ЦАП", "DAC code correction")):
    for k in range(4):
        p(f"CUR_{letter}{k}", FLT, W, 0x000, f"Коэффициент {letter}{k}", f"Коэффициент {letter}{k} температурной {ru_what}",
          f"Coefficient {letter}{k}", f"Coefficient {letter}{k} of the temperature {en_what}")

# ---------------------------------------------------------------- 17
section("Дискретные Входы", "Дискретные входы", 1400)
for n in (1, 2):
    p(f"DI{n}_Assign", U16, W, 0x202, f"Вход {n}: действие", f"Действие по сигналу дискретного входа {n} (выбор из списка)",
      f"Input {n}: Action", f"Action taken on a signal at discrete input {n} (choice from the list)")
    p(f"DI{n}_Status", U16, R, 0x101, f"Вход {n}: состояние", f"Текущее состояние дискретного входа {n}: 0 = разомкнут; 1 = замкнут",
      f"Input {n}: State", f"Present state of discrete input {n}: 0 = open; 1 = closed")

# ---------------------------------------------------------------- 18
section("Статус", "Состояние прибора", 1500)
p("CommonNotice", U16, R, 0x101, "Сводное состояние", "Сводка активных сообщений по типам (битовое поле)",
  "Summary Status", "Summary of the active notices by type (bit field)", at=1500)
for n in range(1, 9):
    p(f"Notice{n}", U16, R, 0x101, f"Сообщение {n}", f"Активное сообщение {n}: тип в старшем байте, номер в младшем",
      f"Notice {n}", f"Active notice {n}: type in the high byte, number in the low byte")
