/*
 * Pairs each kind of SDL, SDL_ttf and SDL_mixer object with its library's own release call, the
 * pointer's type picking the overload.
 */
#include "engine/backend/SdlHandles.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <type_traits>

namespace engine::backend {

// _TTF_Font and _Mix_Music are struct tags behind the libraries' public typedefs; should a library
// rename one, the build stops here.
static_assert(std::is_same_v<_TTF_Font, std::remove_pointer_t<decltype(TTF_OpenFont(nullptr, 0))>>);
static_assert(std::is_same_v<_Mix_Music, std::remove_pointer_t<decltype(Mix_LoadMUS(nullptr))>>);

void SdlFree::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
void SdlFree::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
void SdlFree::operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
void SdlFree::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void SdlFree::operator()(_TTF_Font* font) const { TTF_CloseFont(font); }
void SdlFree::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
void SdlFree::operator()(_Mix_Music* music) const { Mix_FreeMusic(music); }

} // namespace engine::backend
