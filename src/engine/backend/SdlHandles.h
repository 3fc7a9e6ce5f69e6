#pragma once
// Owners of SDL's handles. Each frees its handle with the call SDL gives for it, once, when
// the owner goes (or is given another), so no path out of a function leaks one and none is
// freed twice. A texture belongs to its renderer as well: see SdlTexture. The handles are
// only declared here, so a header that holds one does not bring SDL's headers with it.
#include <cstddef>
#include <memory>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Window;
struct _TTF_Font;  // TTF_Font
struct Mix_Chunk;
struct _Mix_Music; // Mix_Music

namespace engine::backend {

struct SdlFree {
    void operator()(SDL_Surface* surface) const;
    void operator()(SDL_Texture* texture) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Window* window) const;
    void operator()(_TTF_Font* font) const;
    void operator()(Mix_Chunk* chunk) const;
    void operator()(_Mix_Music* music) const;
};

// A handle and its owner at once: it reads as the bare SDL pointer wherever SDL wants one,
// and assigning a new handle frees the one it held.
template <typename T> class SdlHandle {
public:
    SdlHandle() = default;
    explicit SdlHandle(T* handle) : m_handle(handle) {}
    SdlHandle& operator=(T* handle)
    {
        m_handle.reset(handle);
        return *this;
    }
    // Only a handle that stays may be read as a bare pointer: one from a temporary owner
    // would be freed at the end of the line.
    operator T*() const& { return m_handle.get(); }
    operator T*() const&& = delete;
    T* operator->() const { return m_handle.get(); }
    T* get() const { return m_handle.get(); }
    // Gives the handle up to a new owner.
    T* release() { return m_handle.release(); }
    void reset(T* handle = nullptr) { m_handle.reset(handle); }

private:
    std::unique_ptr<T, SdlFree> m_handle;
};

using SurfacePtr = SdlHandle<SDL_Surface>;
using TexturePtr = SdlHandle<SDL_Texture>;
using RendererPtr = SdlHandle<SDL_Renderer>;
using WindowPtr = SdlHandle<SDL_Window>;
using FontPtr = SdlHandle<_TTF_Font>;
using ChunkPtr = SdlHandle<Mix_Chunk>;
using MusicPtr = SdlHandle<_Mix_Music>;

} // namespace engine::backend
