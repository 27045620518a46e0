#include "main/texts.h"

#include "main/win32_text.h"

namespace main_window {
namespace {

// The field names as the window's labels give them.
constexpr const wchar_t* kFieldNames[gamefiles::kCarFieldCount] = {
    L"X", L"Y", L"Z", L"Угол поворота", L"ID автомобиля", L"Первый цвет", L"Второй цвет",
    L"Сигнализация", L"Блокировка дверей",
};

// "Could not open ...", with the system's error code.
std::wstring could_not_open(const wchar_t* what, unsigned long code) {
    return std::wstring(L"Не удалось открыть ") + what + L" (код ошибки Windows: " + decimal(code) + L").";
}

// Why the place could not be taken from the game, by kind of failure.
constexpr const wchar_t* kPlaceFailures[] = {
    L"Игра не запущена.",
    L"Игра запущена от имени администратора, и Parquell не может прочитать её память. "
    L"Запустите Parquell тоже от имени администратора.",
    L"Эта версия игры не поддерживается. Место из игры Parquell умеет брать только у версий "
    L"1.0 US и 1.0 EU.",
    L"Сначала начните или загрузите игру.",
    L"Не удалось прочитать место игрока из памяти игры",
};

}  // namespace

std::wstring place_failure_message(running_game::PlaceFailureKind kind, unsigned long code) {
    std::wstring text = kPlaceFailures[static_cast<std::size_t>(kind)];
    if (kind == running_game::PlaceFailureKind::Unreadable) {
        text += code != 0 ? L" (код ошибки Windows: " + decimal(code) + L")." : L": там нет чисел места.";
    }
    return text + L"\n\nПоля не изменены.";
}

std::wstring invalid_field_message(gamefiles::CarField field) {
    std::wstring text = L"Поле «";
    text += kFieldNames[static_cast<std::size_t>(field)];
    if (gamefiles::number_kind(field) == gamefiles::NumberKind::Decimal) {
        text += L"» должно содержать число примерно от -3.4e38 до 3.4e38, не длиннее " +
                decimal(gamefiles::kDecimalLength) +
                L" знаков; дробную часть отделяйте точкой, например 1520.5 или -7.25.";
    } else {
        text += L"» должно содержать целое число от " + widen(gamefiles::kSmallestWhole) + L" до " +
                widen(gamefiles::kLargestWhole) + L", не длиннее " + decimal(gamefiles::kWholeLength) +
                L" знаков, например 541 или -1.";
    }
    text += L"\n\nМашина не добавлена.";
    return text;
}

std::wstring startup_failure_message(unsigned long code) { return could_not_open(L"окно программы", code); }

std::wstring picker_failure_message(unsigned long code) { return could_not_open(L"окно выбора папки", code); }

std::wstring damaged_file_note(const std::wstring& path) {
    return L"\n\nНе удалось вернуть файл в прежнее состояние, он может быть повреждён:\n" + path;
}

std::wstring error_box_text(std::string_view failure_text) {
    std::wstring text = widen(failure_text);
    if (!text.empty() && text.back() > L'.') text += L'.';
    return text;
}

}  // namespace main_window
