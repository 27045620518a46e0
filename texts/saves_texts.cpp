#include "texts/saves_texts.h"

#include <windows.h>

#include "texts/format.h"
#include "win32/text.h"

namespace texts {
namespace {

// The save as a box names it: its slot and the name the game shows.
std::wstring save_named(int slot, const std::wstring& name, bool first_word = true) {
    std::wstring text = formatted(first_word ? Text{L"Save no. %d", L"Сохранение № %d"}()
                                             : Text{L"save no. %d", L"сохранение № %d"}(),
                                  slot);
    if (!name.empty()) text += L" «" + name + L"»";
    return text;
}

// The word for cars after a number: in Russian "машины" after 1, 21, 31
// and so on, "машин" after the others; in English "car" after 1 alone.
const wchar_t* cars_word(int n) {
    const bool one = language() == Language::Russian ? n % 10 == 1 && n % 100 != 11 : n == 1;
    return one ? Text{L"car", L"машины"}() : Text{L"cars", L"машин"}();
}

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
            return formatted(Text{L"no PC save of the game: %d bytes instead of 202752",
                                  L"не сохранение игры для ПК: %d байт вместо 202752"}(),
                             static_cast<int>(save.bytes.size()));
        case saves::SaveFault::Blocks: {
            std::wstring text = Text{L"no PC save of the game: its blocks were not found",
                                     L"не сохранение игры для ПК: блоки сохранения не найдены"}();
            // Blocks laid out otherwise may come of a build this program
            // does not know: the id says so, where it is not 1.0's.
            if (saves::build_of(save.version) == nullptr) {
                text += formatted(Text{L" (the game's version number %08X is not known)",
                                       L" (номер версии игры %08X неизвестен)"}(),
                                  static_cast<unsigned>(save.version));
            }
            return text;
        }
        case saves::SaveFault::Sum:
            return Text{L"wrong checksum: the file is damaged or was changed",
                        L"неверная контрольная сумма: файл повреждён или изменён"}();
        case saves::SaveFault::SlotIndex:
            return Text{L"a generator number of 500 or more: the save was made with a raised car limit",
                        L"номер генератора 500 или больше: сохранение сделано с поднятым пределом машин"}();
        case saves::SaveFault::None:
            break;
    }
    return {};
}

std::wstring of_text(int part, int whole) { return formatted(Text{L"%d of %d", L"%d из %d"}(), part, whole); }

std::wstring copy_text(const saves::SaveCopy& copy) {
    switch (copy.state) {
        case saves::SaveCopy::State::Ready:
            return Text{L"of ", L"от "}() + local_time(copy.time);
        case saves::SaveCopy::State::Stale:
            return Text{L"out of date: the game saved later", L"устарела: игра сохраняла позже"}();
        case saves::SaveCopy::State::None:
            break;
    }
    return {};
}

std::wstring room_text(const std::wstring& name, const saves::SaveCount& count) {
    std::wstring text = formatted(Text{L"«%s»: places free for your cars: %d (%d of 500 used; the game needs %d more "
                                       L"for the map and up to %d for the story",
                                       L"«%s»: свободно мест для ваших машин: %d (из 500 занято %d; игре нужны ещё %d "
                                       L"для карты и до %d для сюжета"}(),
                                  name.c_str(), count.free_places > 0 ? count.free_places : 0, count.used,
                                  count.map_places, saves::kStoryGenerators);
    // More than the common layout's: the save's own story says so.
    if (count.map_places > saves::kMapGenerators) {
        text += formatted(Text{L"; the story of this save begins at place %d: the map files held that many when the "
                               L"game began",
                               L"; сюжет в этом сохранении начинается с места %d: столько мест занимали файлы карты, "
                               L"когда игра началась"}(),
                          count.map_places);
    }
    return text + L")";
}

std::wstring stale_copy_note(const std::wstring& name) {
    return L"«" + name +
           Text{L"»: the copy is not put back. After the cars were written into this slot, the game (or another "
                L"program) saved another game there, and the copy would bring back the older one. The next write of "
                L"the cars makes a new copy.",
                L"»: копия не возвращается. После записи машин в этот слот игра (или другая программа) сохранила в "
                L"него другую игру, и копия вернула бы старую. Следующая запись машин сделает новую копию."}();
}

std::wstring no_save_selected_text(int saves_found, int listed) {
    return formatted(saves_found == 0 ? Text{L"No saves. Cars in the list: %d.", L"Сохранений нет. В списке машин: %d."}()
                                      : Text{L"Choose saves. Cars in the list: %d.",
                                             L"Выберите сохранения. В списке машин: %d."}(),
                     listed);
}

std::wstring game_running_note() {
    return Text{L"The game is running: it reads a save only when it loads it. First write the cars, then load the "
                L"save.",
                L"Игра запущена: она читает сохранение только при загрузке. Сначала запишите машины, потом загрузите "
                L"сохранение."}();
}

std::wstring folder_note(const std::wstring& folder) {
    return Text{L"Folder of the saves: ", L"Папка сохранений: "}() + folder;
}

std::wstring refused_message(int slot, const std::wstring& name, const saves::SaveRefused& refused,
                             const saves::SaveFile& save) {
    std::wstring why;
    switch (refused.reason()) {
        case saves::SaveRefused::Reason::NotASave:
            why = fault_text(save);
            break;
        case saves::SaveRefused::Reason::NoPadding:
            why = formatted(Text{L"the end of the save has no room for %d %s (it has for %d)",
                                 L"в конце сохранения нет места для %d %s (есть для %d)"}(),
                            refused.wanted(), cars_word(refused.wanted()), refused.room());
            break;
        case saves::SaveRefused::Reason::NoRoom:
            why = formatted(Text{L"the game would be left fewer places than it needs. %d are to be added, and %d of "
                                 L"500 are free for your cars: the game needs %d more for the map and up to %d for "
                                 L"the story, or a mission of the story may fail. Take cars out of the list",
                                 L"игре осталось бы меньше мест, чем ей нужно. Добавить нужно %d, а свободно для "
                                 L"ваших машин %d из 500: ещё %d мест игре нужны для карты и до %d для сюжета, иначе "
                                 L"задание сюжета может не пройти. Уберите машины из списка"}(),
                            refused.wanted(), refused.room(), refused.map_places(), saves::kStoryGenerators);
            break;
    }
    return save_named(slot, name) + Text{L" was not changed: ", L" не изменено: "}() + why +
           Text{L".\nNothing was written.", L".\nНичего не записано."}();
}

std::wstring changed_message(int slot, const std::wstring& name) {
    return save_named(slot, name) +
           Text{L" changed on disk after it was shown (did the game save it?). It was read again; nothing was "
                L"written.",
                L" изменилось на диске после того, как было показано (игра сохранила его?). Оно прочитано заново; "
                L"ничего не записано."}();
}

std::wstring in_use_message(int slot, const std::wstring& name) {
    return save_named(slot, name) +
           Text{L" is open in another program for writing right now (is the game saving it?). Nothing was written; "
                L"try again once the game has saved.",
                L" сейчас открыто другой программой для записи (игра сохраняет его?). Ничего не записано; попробуйте "
                L"ещё раз, когда игра сохранит."}();
}

std::wstring copy_refused_message(int slot, const std::wstring& name, const saves::CopyRefused& refused) {
    std::wstring why;
    switch (refused.reason()) {
        case saves::CopyRefused::Reason::Stale:
            why = Text{L"after the cars were written, the game saved another game into this slot, and the copy would "
                       L"bring back the older one",
                       L"после записи машин игра сохранила в этот слот другую игру, и копия вернула бы старую"}();
            break;
        case saves::CopyRefused::Reason::NotASave: {
            saves::SaveFile copy;
            copy.fault = refused.fault();
            why = Text{L"the copy is damaged (", L"копия повреждена ("}() + fault_text(copy) + L")";
            break;
        }
    }
    return save_named(slot, name) + Text{L" was not put back: ", L" не возвращено: "}() + why +
           Text{L".\nNothing was written.", L".\nНичего не записано."}();
}

std::wstring copy_not_removed_message(int slot, const std::wstring& name, const saves::CopyNotRemoved& failure) {
    return save_named(slot, name) +
           Text{L" is back as it was, but the file of the copy could not be removed: ",
                L" возвращено как было, но файл копии не удалось удалить: "}() +
           win32::widen(failure.what()) + L".\n" + failure.path() +
           Text{L"\nThis copy will not be offered again; remove it yourself.",
                L"\nЭта копия больше не будет предложена; удалите её сами."}();
}

std::wstring failure_message(int slot, const std::wstring& path, const char* failure) {
    return formatted(Text{L"Save no. %d was not changed: ", L"Сохранение № %d не изменено: "}(), slot) +
           win32::widen(failure) + L".\n" + path;
}

std::wstring no_cars_message() {
    return Text{L"The list has no cars the game would make: there is nothing to write.",
                L"В списке нет машин, которые игра сделает: записывать нечего."}();
}

std::wstring restore_question(int slot, const std::wstring& name, const std::wstring& copy, std::uint64_t copy_time) {
    return Text{L"Put ", L"Вернуть "}() + save_named(slot, name, false) + Text{L" back to the copy of ", L" к копии от "}() +
           local_time(copy_time) +
           Text{L", made before the program wrote cars into it?\n",
                L", сделанной перед тем, как программа записала в него машины?\n"}() +
           copy +
           Text{L"\nThe cars the program wrote after that will be gone.",
                L"\nМашины, записанные программой после этого, пропадут."}();
}

}  // namespace texts
