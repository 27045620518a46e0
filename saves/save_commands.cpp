#include "saves/save_commands.h"

#include "saves/save_writes.h"

namespace saves {
namespace {

template <typename Change>
int change_save(const std::wstring& path, const std::string& shown, Change change) {
    const SaveFile save = read_save(shown);
    const ChangedSave changed = change(save);
    // Nothing to do is no change: the save and its copy stay as they are.
    if (changed.changed()) write_save(path, shown, changed.bytes);
    return changed.cars + changed.switched;
}

}  // namespace

int add_list_cars(const std::wstring& path, const std::string& shown, const std::vector<Generator>& listed) {
    return change_save(path, shown, [&](const SaveFile& save) { return with_cars_added(save, listed); });
}

int remove_list_cars(const std::wstring& path, const std::string& shown, const std::vector<Generator>& listed) {
    return change_save(path, shown, [&](const SaveFile& save) { return with_cars_removed(save, listed); });
}

}  // namespace saves
