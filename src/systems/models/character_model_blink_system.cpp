/*
 * Blinks by switching which faces of the face meshes are clipped, driven by a timer on each
 * character. The timer collects frame time until the current open or closed span is used up, then
 * the eyes flip and a random length is drawn for the next span. Ordinary frames only advance the
 * timer, silently; the change mark and the mesh commands are kept for a flip. Dead characters
 * leave this cycle and are held with closed eyes.
 */
#include "src/systems/models/character_model_blink_system.hpp"

#include "src/components/thread_rng.hpp"
#include "src/render/object_material.hpp"

namespace vosk_client {

namespace {

// Face parts whose handle or face counts are not there yet are skipped without an error; they get
// their eyes at a later call.
void apply_eyes(engine::Commands& commands, const CharacterModel& model, bool open,
                engine::Query<engine::Data<const engine::Handle<ZmsMaterialNumFaces>&>>& face_meshes,
                const engine::Assets<ZmsMaterialNumFaces>& face_counts) {
    for (const engine::Entity face : model.part_entities(CharacterModelPart::Face)) {
        const auto handle = face_meshes.get(face);
        if (!handle) {
            continue;
        }
        const ZmsMaterialNumFaces* counts = face_counts.get(handle->get());
        if (counts == nullptr || counts->material_num_faces.empty()) {
            continue;
        }
        // The last entry is the number of faces to switch: open eyes use the first n faces of the
        // mesh, closed eyes the last n.
        const std::uint32_t n = counts->material_num_faces.back();
        commands.entity(face).insert(open ? ObjectMaterialClipFace::first(n) : ObjectMaterialClipFace::last(n));
    }
}

} // namespace

void character_model_blink_system(
    engine::Commands commands,
    engine::Query<engine::Data<const CharacterModel&, CharacterBlinkTimer&, engine::Opt<const Dead&>>> characters,
    engine::Query<engine::Data<const engine::Handle<ZmsMaterialNumFaces>&>> face_meshes,
    engine::Read<engine::Assets<ZmsMaterialNumFaces>> face_counts, engine::Read<engine::Time> time,
    engine::Write<RandomSource> random) {
    std::mt19937& rng = random.write_silently().engine;
    const float delta = time->delta();
    characters.for_each([&](const CharacterModel& model, engine::Tracked<CharacterBlinkTimer> timer, const Dead* dead) {
        if (dead != nullptr) {
            // Written once, on the frame the eyes close. With a span and timer of zero, a
            // character that died with open eyes opens them on its first frame alive again.
            if (timer.get().is_open) {
                timer->is_open = false;
                timer->closed_duration = 0.0f;
                timer->timer = 0.0f;
            }
            // Repeated every frame while dead, so a face mesh that finishes loading after the
            // death is closed as well.
            apply_eyes(commands, model, false, face_meshes, *face_counts);
            return;
        }
        CharacterBlinkTimer& t = timer.write_silently();
        t.timer += delta;
        if (t.is_open && t.timer >= t.open_duration) {
            t.is_open = false;
            // Subtracting keeps the overshoot, so the rhythm does not drift with the frame rate: a
            // timer of 2.01 against a span of 2.0 starts the closed span at 0.01.
            t.timer -= t.open_duration;
            t.closed_duration = draw_half_open(rng, 0.01f, 0.11f);
        } else if (!t.is_open && t.timer >= t.closed_duration) {
            t.is_open = true;
            t.timer -= t.closed_duration;
            t.open_duration = draw_half_open(rng, 0.1f, 3.0f);
        } else {
            return;
        }
        // What is left of a stall longer than the new span (a debugger stop, a dragged window)
        // would flip the eyes again on every following frame until it was used up: it is dropped.
        if (t.timer >= (t.is_open ? t.open_duration : t.closed_duration)) {
            // After a five-second stall with a span of 1.0, about 4 would remain, far beyond a
            // closed span of under 0.11.
            t.timer = 0.0f;
        }
        // The timer was written silently above, so a flip has to be marked by hand for change
        // detection to see it.
        timer.mark_changed();
        apply_eyes(commands, model, t.is_open, face_meshes, *face_counts);
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::character_model_blink_system)
