/*
 * Implements the JSON interface over RapidJSON, which stays hidden in this file behind
 * JsonText::Impl. Calls go straight to a RapidJSON writer that fills a buffer, and str() copies
 * that buffer out, so callers must open, key and close in valid JSON order.
 */
#include "engine/tooling/JsonWriter.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstring>

namespace engine {

void JsonWriter::Key(const char* text) { Key(text ? text : "", text ? std::strlen(text) : 0); }

// A null pointer becomes an empty string, not a JSON null.
void JsonWriter::String(const char* text) { String(text ? text : "", text ? std::strlen(text) : 0); }

// The writer keeps a reference to the buffer, so the buffer must be declared, and thus built,
// first.
struct JsonText::Impl {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};
};

JsonText::JsonText() : m_impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
JsonText::~JsonText() = default;

void JsonText::StartObject() { m_impl->writer.StartObject(); }
void JsonText::EndObject() { m_impl->writer.EndObject(); }
void JsonText::StartArray() { m_impl->writer.StartArray(); }
void JsonText::EndArray() { m_impl->writer.EndArray(); }

void JsonText::Key(const char* text, size_t length)
{
    m_impl->writer.Key(text, static_cast<rapidjson::SizeType>(length));
}

void JsonText::String(const char* text, size_t length)
{
    m_impl->writer.String(text, static_cast<rapidjson::SizeType>(length));
}

void JsonText::Int(int value) { m_impl->writer.Int(value); }
void JsonText::Uint(unsigned value) { m_impl->writer.Uint(value); }
void JsonText::Int64(int64_t value) { m_impl->writer.Int64(value); }
void JsonText::Uint64(uint64_t value) { m_impl->writer.Uint64(value); }

void JsonText::Double(double value)
{
    // RapidJSON refuses these and would leave the document without a value here.
    if (!std::isfinite(value)) {
        m_impl->writer.Null();
        return;
    }
    m_impl->writer.Double(value);
}

void JsonText::Bool(bool value) { m_impl->writer.Bool(value); }
void JsonText::Null() { m_impl->writer.Null(); }

std::string JsonText::str() const { return std::string(m_impl->buffer.GetString(), m_impl->buffer.GetSize()); }

} // namespace engine
