#include "texts/command_failure.h"

#include <utility>

#include "gamefiles/car_list.h"
#include "gamefiles/commands.h"
#include "gamefiles/game_data.h"
#include "gamefiles/io_failure.h"
#include "running_game/player_place.h"
#include "texts/texts.h"
#include "win32/window_failure.h"

namespace texts {
namespace {

FailureBox error(std::wstring text) { return {std::move(text), MB_ICONERROR, std::nullopt, false}; }

FailureBox refused(std::wstring text, gamefiles::CarField field) {
    return {std::move(text), MB_ICONERROR, field, false};
}

}  // namespace

FailureBox command_failure(const std::exception_ptr& failure, const CommandPlace& place) {
    try {
        std::rethrow_exception(failure);
    } catch (const gamefiles::ChangedSinceShown& changed) {
        return {changed_since_shown_message(changed.path()), MB_ICONWARNING, std::nullopt, true};
    } catch (const gamefiles::RegisteredByOthers&) {
        return {registered_by_others_message(place.file, false), MB_ICONWARNING, std::nullopt, false};
    } catch (const gamefiles::DamagedFile& damaged) {
        return error(error_box_text(damaged.what()) + damaged_file_note(damaged.path()));
    } catch (const gamefiles::IoFailure& io) {
        return error(place.file.empty() ? error_box_text(io.what()) : list_failure_message(io.what(), place.file));
    } catch (const gamefiles::InvalidField& invalid) {
        return refused(invalid_field_message(invalid.field(), place.replacing), invalid.field());
    } catch (const gamefiles::NotInGame& refusal) {
        return refused(not_in_game_message(refusal.field(), refusal.accepted(), place.replacing), refusal.field());
    } catch (const gamefiles::LineTooLong&) {
        return error(kLineTooLongMessage());
    } catch (const gamefiles::NoPlaceForCar& refusal) {
        return error(no_place_for_car_message(refusal.path(), refusal.open_section()));
    } catch (const running_game::PlaceFailure& place_failure) {
        return error(place_failure_message(place_failure));
    } catch (const win32::WindowFailure& window) {
        // The one window a command opens is the folder picker.
        return error(picker_failure_message(window.code()));
    } catch (const std::exception& other) {
        return error(error_box_text(other.what()));
    } catch (...) {
        return error(error_box_text("Unknown error"));
    }
}

}  // namespace texts
