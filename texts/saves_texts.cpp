#include "texts/saves_texts.h"

#include <windows.h>

#include "win32/text.h"

namespace texts {
namespace {

// The system's own formatting (user32's wsprintfW): %d for numbers, %s for
// texts; what it writes stays under its 1024 characters here.
template <typename... Values>
std::wstring formatted(const wchar_t* pattern, Values... values) {
    wchar_t text[1025];
    const int length = wsprintfW(text, pattern, values...);
    return std::wstring(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

// The save as a box names it: its slot and the name the game shows.
std::wstring save_named(int slot, const std::wstring& name, bool first_word = true) {
    std::wstring text = formatted(first_word ? L"Сохранение № %d" : L"сохранение № %d", slot);
    if (!name.empty()) text += L" «" + name + L"»";
    return text;
}

// "машины" after 1, 21, 31 and so on; "машин" after the others.
const wchar_t* cars_word(int n) { return n % 10 == 1 && n % 100 != 11 ? L"машины" : L"машин"; }

}  // namespace

std::wstring local_time(std::uint64_t file_time) {
    FILETIME utc{static_cast<DWORD>(file_time & 0xFFFFFFFFu), static_cast<DWORD>(file_time >> 32)};
    FILETIME local{};
    SYSTEMTIME t{};
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &t)) return {};
    wchar_t date[64]{}, clock[32]{};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, date, 64);
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &t, nullptr, clock, 32);
    return std::wstring(date) + L' ' + clock;
}

std::wstring fault_text(const saves::SaveFile& save) {
    switch (save.fault) {
        case saves::SaveFault::Size:
            return formatted(L"не сохранение игры для ПК: %d байт вместо 202752", static_cast<int>(save.bytes.size()));
        case saves::SaveFault::Blocks: {
            std::wstring text = L"не сохранение игры для ПК: блоки сохранения не найдены";
            // Blocks laid out otherwise may come of a build this program
            // does not know: the id says so, where it is not 1.0's.
            if (saves::build_of(save.version) == nullptr) {
                text += formatted(L" (номер версии игры %08X неизвестен)", static_cast<unsigned>(save.version));
            }
            return text;
        }
        case saves::SaveFault::Sum:
            return L"неверная контрольная сумма: файл повреждён или изменён";
        case saves::SaveFault::SlotIndex:
            return L"номер генератора 500 или больше: сохранение сделано с поднятым пределом машин";
        case saves::SaveFault::None:
            break;
    }
    return {};
}

std::wstring of_text(int part, int whole) { return formatted(L"%d из %d", part, whole); }

std::wstring copy_text(const saves::SaveCopy& copy) {
    switch (copy.state) {
        case saves::SaveCopy::State::Ready:
            return L"от " + local_time(copy.time);
        case saves::SaveCopy::State::Stale:
            return L"устарела: игра сохраняла позже";
        case saves::SaveCopy::State::None:
            break;
    }
    return {};
}

std::wstring room_text(const std::wstring& name, const saves::SaveCount& count) {
    std::wstring text =
        formatted(L"«%s»: свободно мест для ваших машин: %d (из 500 занято %d; игре нужны ещё %d для карты и до %d "
                  L"для сюжета",
                  name.c_str(), count.free_places > 0 ? count.free_places : 0, count.used, count.map_places,
                  saves::kStoryGenerators);
    // More than the common layout's: the save's own story says so.
    if (count.map_places > saves::kMapGenerators) {
        text += formatted(L"; сюжет в этом сохранении начинается с места %d: столько мест занимали файлы карты, когда "
                          L"игра началась",
                          count.map_places);
    }
    return text + L")";
}

std::wstring stale_copy_note(const std::wstring& name) {
    return L"«" + name + L"»: копия не возвращается. После записи машин в этот слот игра (или другая программа) "
                         L"сохранила в него другую игру, и копия вернула бы старую. Следующая запись машин сделает "
                         L"новую копию.";
}

std::wstring no_save_selected_text(int saves_found, int listed) {
    return formatted(saves_found == 0 ? L"Сохранений нет. В списке машин: %d." : L"Выберите сохранения. В списке машин: %d.",
                     listed);
}

std::wstring game_running_note() {
    return L"Игра запущена: она читает сохранение только при загрузке. Сначала запишите машины, потом загрузите "
           L"сохранение.";
}

std::wstring folder_note(const std::wstring& folder) { return L"Папка сохранений: " + folder; }

std::wstring refused_message(int slot, const std::wstring& name, const saves::SaveRefused& refused,
                             const saves::SaveFile& save) {
    std::wstring why;
    switch (refused.reason()) {
        case saves::SaveRefused::Reason::NotASave:
            why = fault_text(save);
            break;
        case saves::SaveRefused::Reason::NoPadding:
            why = formatted(L"в конце сохранения нет места для %d %s (есть для %d)", refused.wanted(),
                            cars_word(refused.wanted()), refused.room());
            break;
        case saves::SaveRefused::Reason::NoRoom:
            why = formatted(L"игре осталось бы меньше мест, чем ей нужно. Добавить нужно %d, а свободно для ваших машин "
                            L"%d из 500: ещё %d мест игре нужны для карты и до %d для сюжета, иначе задание сюжета "
                            L"может не пройти. Уберите машины из списка",
                            refused.wanted(), refused.room(), refused.map_places(), saves::kStoryGenerators);
            break;
    }
    return save_named(slot, name) + L" не изменено: " + why + L".\nНичего не записано.";
}

std::wstring changed_message(int slot, const std::wstring& name) {
    return save_named(slot, name) +
           L" изменилось на диске после того, как было показано (игра сохранила его?). Оно прочитано заново; "
           L"ничего не записано.";
}

std::wstring in_use_message(int slot, const std::wstring& name) {
    return save_named(slot, name) +
           L" сейчас открыто другой программой для записи (игра сохраняет его?). Ничего не записано; попробуйте "
           L"ещё раз, когда игра сохранит.";
}

std::wstring copy_refused_message(int slot, const std::wstring& name, const saves::CopyRefused& refused) {
    std::wstring why;
    switch (refused.reason()) {
        case saves::CopyRefused::Reason::Stale:
            why = L"после записи машин игра сохранила в этот слот другую игру, и копия вернула бы старую";
            break;
        case saves::CopyRefused::Reason::NotASave: {
            saves::SaveFile copy;
            copy.fault = refused.fault();
            why = L"копия повреждена (" + fault_text(copy) + L")";
            break;
        }
    }
    return save_named(slot, name) + L" не возвращено: " + why + L".\nНичего не записано.";
}

std::wstring copy_not_removed_message(int slot, const std::wstring& name, const saves::CopyNotRemoved& failure) {
    return save_named(slot, name) + L" возвращено как было, но файл копии не удалось удалить: " +
           win32::widen(failure.what()) + L".\n" + failure.path() +
           L"\nЭта копия больше не будет предложена; удалите её сами.";
}

std::wstring failure_message(int slot, const std::wstring& path, const char* failure) {
    return formatted(L"Сохранение № %d не изменено: ", slot) + win32::widen(failure) + L".\n" + path;
}

std::wstring no_cars_message() { return L"В списке нет машин, которые игра сделает: записывать нечего."; }

std::wstring restore_question(int slot, const std::wstring& name, const std::wstring& copy, std::uint64_t copy_time) {
    return L"Вернуть " + save_named(slot, name, false) + L" к копии от " + local_time(copy_time) +
           L", сделанной перед тем, как программа записала в него машины?\n" + copy +
           L"\nМашины, записанные программой после этого, пропадут.";
}

}  // namespace texts
