#include "resources/Strings.h"

namespace {
const StringEntry kStrings[] = {
    // Plan results and the worker thread's end.
    {119, "Новые значения успешно записаны в память расходомера."},
    {144, "Поток связи неожиданно прекратил работу"},
    {145, "Поток связи неожиданно прекратил работу.\nПерезапустите программу."},
    // Link settings: opening and closing the port (each ends with a blank).
    {407, "Открыт порт "},
    {408, "Не удается открыть порт "},
    {409, "Закрыт порт "},
    // Result codes of the Modbus transactions.
    {800, "Исключение Modbus 0x01: Команда не поддерживается"},
    {801, "Исключение Modbus 0x02: Неверный адрес регистра"},
    {802, "Исключение Modbus 0x03: Ошибка в структуре данных в запросе"},
    {803, "Исключение Modbus 0x04: Ошибка записи"},
    {804, "Исключение Modbus 0x05: Устройство защищено от записи"},
    {805, "Исключение Modbus 0x09: Ошибка контрольной суммы в ответе от DSP"},
    {806, "Ошибка связи: получено 0 байт"},
    {807, "Ошибка связи: неправильная длина ответа"},
    {808, "Ошибка связи: получен ответ от устройства с другим адресом"},
    {809, "Ошибка связи: неверная контрольная сумма"},
    {810, "Ошибка при чтении конфигурации из файла: Не найден узел с данными"},
    {811, "Исключение Modbus 0x06: Неверный код команды в ответе от DSP"},
    {812, "Исключение Modbus 0x07: Неверное количество байт данных в ответе от DSP"},
    {813, "Исключение Modbus 0x08: Таймаут приема ответа от DSP"},
    {814, "Исключение Modbus 0x0A: Коммуникационная ошибка при обмене данными с DSP"},
    // Why a serial port could not be opened (shown after text 408 and the port name).
    {820, "Устройство не найдено."},
    {821, "Порт занят другой программой."},
    {822, "Нет прав на доступ к порту. Пользователь должен входить в группу dialout."},
    {823, "Это устройство не является последовательным портом."},
    {824, "Имя порта должно указывать на устройство в каталоге /dev."},
    {825, "Ошибка системы: "},
    {826, "Скорость обмена не поддерживается: "},
    // A port that failed under way, a request not performed off line, a reply to another request.
    {827, "Ошибка связи: порт потерян (адаптер отключён или устройство пропало)"},
    {828, "Нет связи: запрос не выполнен"},
    {829, "Ошибка связи: ответ не соответствует запросу"},
    // Replies that are there but cannot be taken: longer than asked for, a line
    // that never falls quiet, a device that answers after the answer wait.
    {831, "Ошибка связи: ответ длиннее ожидаемого"},
    {832, "Ошибка связи: линия не затихает, запрос не отправлен"},
    {833, "Ошибка связи: расходомер отвечает позже времени ожидания ответа, ответ не принят"},
    // Requests that never went out: the line could not be proven after a
    // failure, or the run ended before them.
    {834, "Ошибка связи: запрос не отправлен, после сбоя линия не проверена"},
    {835, "Запрос не выполнен: обмен прерван до него"},
    // The probe that proves the line after a failure got no answer at all.
    {836, "Ошибка связи: нет ответа на проверку линии, запрос не отправлен"},
    // The probe got a spoilt answer (what was wrong with it the window tells).
    {837, "Ошибка связи: ответ на проверку линии не принят, запрос не отправлен"},
    // The line carried answers that no request drew: what was taken may be
    // another request's answer. What to look for on the line.
    {838, "Ошибка связи: на линии есть ответы, которых не вызывал ни один запрос; проверьте, нет ли второго прибора "
          "с тем же адресом или повторителя (преобразователя), повторяющего то, что слышит"},
    // Journal line of a lost port (ends with a blank, the port's name follows).
    {830, "Потерян порт "},
    // How many requests failed on a lost port, journalled when it is opened again
    // or closed (the port's name, ": " and the count follow).
    {3304, "Запросов, не выполненных на потерянном порту "},
    // [ComPort] values the link form would not take (the "key=value" pairs follow).
    {3303, "Настройки связи вне допустимых пределов заменены значениями по умолчанию: "},
    // File mode: the image changed on disk while it was being worked on (its name follows).
    {3306, "Файл конфигурации изменился во время работы с ним, показаны значения, прочитанные до изменения: "},
    // File mode: a write refused, as the image changed on disk after it was read (its name follows).
    {3308, "Файл конфигурации изменился после чтения, новые значения в него не записаны: "},
};
} // namespace

std::span<const StringEntry> StringsComm() { return kStrings; }
