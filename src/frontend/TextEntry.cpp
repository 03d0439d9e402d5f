/*
 * Edits one focused input field from SDL events. Handle is the way in: a left press chooses the
 * focus through FieldAt, while other events go to Edit if Focused still finds the field, and
 * Changed then records a text that differs. The focus is held as an object id plus its scene and
 * looked up anew for each event, so a field that was removed or hidden is dropped rather than
 * used. The caret is a byte offset that moves by whole UTF-8 characters.
 */
#include "frontend/TextEntry.h"

#include <SDL2/SDL.h>

#include "frontend/ScreenLayout.h"

namespace bombard::frontend {

namespace {

bool Continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

// Steps back over continuation bytes to the lead byte: in "a가" (1 + 3 bytes) offset 4 goes to 1,
// and NextChar takes 1 back to 4.
size_t PreviousChar(const std::string& s, size_t at) {
  if (at == 0) return 0;
  --at;
  while (at > 0 && Continuation(static_cast<unsigned char>(s[at]))) --at;
  return at;
}

size_t NextChar(const std::string& s, size_t at) {
  if (at >= s.size()) return s.size();
  ++at;
  while (at < s.size() && Continuation(static_cast<unsigned char>(s[at]))) ++at;
  return at;
}

}  // namespace

size_t TextEntry::Characters(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += !Continuation(c);
  return n;
}

size_t TextEntry::Insert(platform::InputField& field, size_t* caret, const std::string& text) {
  // std::string::insert throws for a position past the end, so a stale caret is pulled back first.
  if (*caret > field.text.size()) *caret = field.text.size();
  // A limit of 0 or less means no limit. The inner min stops the unsigned subtraction from
  // wrapping when the text is already too long: limit 5 with 7 characters leaves 0.
  size_t room = field.limit > 0 ? size_t(field.limit) - std::min(size_t(field.limit), Characters(field.text)) : SIZE_MAX;
  std::string add;
  for (size_t i = 0; i < text.size() && room > 0;) {
    const size_t next = NextChar(text, i);
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Testing the first byte is enough, as lead bytes of longer characters are above 0x7f. Dropped
    // characters use no room: with room for 2, "x\ny z" adds "xy".
    if (c >= 0x20 && c != 0x7f) {  // no line breaks, tabs or other control characters
      add.append(text, i, next - i);
      --room;
    }
    i = next;
  }
  field.text.insert(*caret, add);
  *caret += add.size();
  return add.size();
}

platform::GameObject* TextEntry::Focused(const platform::Scene* scene) const {
  if (!focused_ || !scene || scene != scene_) return nullptr;
  platform::GameObject* o = scene->ById(focused_);
  return o && o->input && o->visible() ? o : nullptr;
}

platform::GameObject* TextEntry::FieldAt(const platform::Scene& scene, float x, float y) const {
  // The topmost drawn object under the point decides, as for a control: a field, a part of one,
  // or a control or screen picture over it. Copies placed at the root (effects) never cover.
  std::vector<platform::GameObject*> order;
  ScreenLayout::DrawOrder(scene, &order);
  // Walks from the last drawn object, which is on top, down to the first.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    platform::GameObject* o = *it;
    const bool cover = o->button || (o->image && o->image->enabled && o->parent());
    if (!o->input && !cover) continue;
    if (!ScreenLayout::BoxOf(*o).Contains(x, y)) continue;
    // A hit on a picture or button inside a field counts as the field. A cover with no field above
    // it gives null, so the press ends the current edit.
    for (platform::GameObject* f = o; f; f = f->parent())
      if (f->input) return f;
    return nullptr;
  }
  return nullptr;
}

void TextEntry::Focus(platform::GameObject* field, platform::Scene* scene) {
  // Clicking the field already being edited keeps its caret and composition, and fires no end-edit
  // bindings.
  if (field && field->id() == focused_ && scene == scene_) return;
  Blur(scene);
  if (!field) return;
  focused_ = field->id();
  scene_ = scene;
  caret_ = field->input->text.size();
  composition_.clear();
  last_edit_ = SDL_GetTicks();
  const ScreenBox b = ScreenLayout::BoxOf(*field);
  SDL_Rect r{int(b.left()), int(b.top()), int(b.w), int(b.h)};
  // Tells the input method where the field is, so it can place its candidate window nearby.
  SDL_SetTextInputRect(&r);
  SDL_StartTextInput();
}

void TextEntry::Blur(platform::Scene* scene) {
  // Must come before the reset, since Focused relies on the id and scene cleared next.
  platform::GameObject* field = Focused(scene);
  focused_ = 0;
  scene_ = nullptr;
  composition_.clear();
  if (SDL_IsTextInputActive()) SDL_StopTextInput();
  // Fires last, with the focus already cleared, so a binding that leads back to Blur does not fire
  // the list twice.
  if (field && scene) Fire(scene, field->input->on_end_edit);
}

void TextEntry::Fire(platform::Scene* scene, const std::vector<platform::ControlBinding>& list) {
  // Recorded before invoking, while the scene is still as the bindings found it.
  if (recorder_ && recorder_->is_open()) recorder_->Bindings(*scene, list);
  scene->Invoke(list);
}

void TextEntry::Changed(const platform::Scene* scene, const platform::GameObject& field, const std::string& before) {
  if (recorder_ && recorder_->is_open() && scene && field.input->text != before) recorder_->Typed(*scene, field);
}

bool TextEntry::Handle(const SDL_Event& e, platform::Scene* scene) {
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT && scene) {
    Focus(FieldAt(*scene, float(e.button.x), float(e.button.y)), scene);
    return false;  // the click still reaches the game
  }
  platform::GameObject* field = Focused(scene);
  if (!field) {
    if (focused_) Blur(scene);  // the field went away (hidden, removed, another scene)
    return false;
  }
  platform::InputField& in = *field->input;
  // The text may have been changed elsewhere since the last event.
  if (caret_ > in.text.size()) caret_ = in.text.size();
  const std::string before = in.text;
  const bool edited = Edit(e, scene, *field);
  // Enter and Escape end the edit, and bindings may remove the field, so it is read again only if
  // it still has the focus.
  if (Focused(scene) == field) Changed(scene, *field, before);
  return edited;
}

bool TextEntry::Edit(const SDL_Event& e, platform::Scene* scene, platform::GameObject& field_object) {
  platform::InputField& in = *field_object.input;
  switch (e.type) {
    case SDL_TEXTINPUT:
      composition_.clear();
      Insert(in, &caret_, e.text.text);
      last_edit_ = SDL_GetTicks();
      return true;
    case SDL_TEXTEDITING:
      // Kept apart from the field's text until SDL_TEXTINPUT delivers the finished characters.
      composition_ = e.edit.text;
      last_edit_ = SDL_GetTicks();
      return true;
    case SDL_KEYUP:
      return true;
    case SDL_KEYDOWN: {
      last_edit_ = SDL_GetTicks();
      const SDL_Keycode k = e.key.keysym.sym;
      const bool ctrl = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
      // Otherwise Backspace during a composition would also delete a finished character before the
      // caret.
      if (!composition_.empty() && k != SDLK_ESCAPE) return true;  // the input method owns these keys
      if (k == SDLK_BACKSPACE && caret_ > 0) {
        const size_t from = PreviousChar(in.text, caret_);
        in.text.erase(from, caret_ - from);
        caret_ = from;
      } else if (k == SDLK_DELETE && caret_ < in.text.size()) {
        in.text.erase(caret_, NextChar(in.text, caret_) - caret_);
      } else if (k == SDLK_LEFT) {
        caret_ = PreviousChar(in.text, caret_);
      } else if (k == SDLK_RIGHT) {
        caret_ = NextChar(in.text, caret_);
      } else if (k == SDLK_HOME) {
        caret_ = 0;
      } else if (k == SDLK_END) {
        caret_ = in.text.size();
      } else if (ctrl && k == SDLK_v) {
        if (char* clip = SDL_GetClipboardText()) {
          Insert(in, &caret_, clip);
          SDL_free(clip);
        }
      } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
        // Submit runs before end-edit. Blur looks the field up again, so its end-edit bindings are
        // skipped if submitting removed or hid it; `in` must not be used after this.
        Fire(scene, in.on_submit);
        Blur(scene);
      } else if (k == SDLK_ESCAPE) {
        // What was typed stays in the field; Escape does not restore the earlier text.
        Blur(scene);
      }
      return true;  // every key belongs to the field while it is edited
    }
    default:
      return false;
  }
}

}  // namespace bombard::frontend
