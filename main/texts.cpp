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

}  // namespace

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
