#pragma once
// What inspectors and the scene dump write JSON with. The engine's own small interface, so
// code that reports its state needs no JSON library; the method names are the ones the
// inspectors were first written against, so they read the same.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class JsonWriter {
public:
    virtual ~JsonWriter() = default;

    virtual void StartObject() = 0;
    virtual void EndObject() = 0;
    virtual void StartArray() = 0;
    virtual void EndArray() = 0;
    // Strings are UTF-8 and may hold any byte but NUL in the short forms; the forms with a
    // length take NULs too.
    virtual void Key(const char* text, size_t length) = 0;
    virtual void String(const char* text, size_t length) = 0;
    virtual void Int(int value) = 0;
    virtual void Uint(unsigned value) = 0;
    virtual void Int64(int64_t value) = 0;
    virtual void Uint64(uint64_t value) = 0;
    // NaN and the infinities have no JSON form; they are written as null.
    virtual void Double(double value) = 0;
    virtual void Bool(bool value) = 0;
    virtual void Null() = 0;

    void Key(const char* text);
    void Key(const std::string& text) { Key(text.data(), text.size()); }
    void String(const char* text);
    void String(const std::string& text) { String(text.data(), text.size()); }
};

// A writer that builds the JSON text in memory.
class JsonText final : public JsonWriter {
public:
    JsonText();
    ~JsonText() override;
    JsonText(const JsonText&) = delete;
    JsonText& operator=(const JsonText&) = delete;

    using JsonWriter::Key;
    using JsonWriter::String;
    void StartObject() override;
    void EndObject() override;
    void StartArray() override;
    void EndArray() override;
    void Key(const char* text, size_t length) override;
    void String(const char* text, size_t length) override;
    void Int(int value) override;
    void Uint(unsigned value) override;
    void Int64(int64_t value) override;
    void Uint64(uint64_t value) override;
    void Double(double value) override;
    void Bool(bool value) override;
    void Null() override;

    // The text so far; a whole JSON value once every object and array is closed.
    std::string str() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
