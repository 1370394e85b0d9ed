// EStream: the engine's serialisation stream. Plain values pass through it as
// big-endian bytes and graphs of EStorable objects as one self-describing
// block (EGraphWriter, GraphReader.h). Streams exist over a file
// (EFileStream), over fixed memory and over growable memory
// (EMemoryStreams.h); the resource kinds store their object graphs this way.
//
// A stream has a sticky error: a short read or write, or a bad graph, sets
// it, and once it is set reads deliver zeros without consuming anything.
#pragma once

#include <cstdint>

class EFile;
class EGraphTable;
class EGraphWriter;
class EStorable;

class EStream {
public:
    // What GetBytesLeft answers when the stream cannot tell.
    static constexpr uint32_t kBytesLeftUnknown = 0xFFFFFFFFu;

    EStream() = default;
    EStream(const EStream&) = delete;
    EStream& operator=(const EStream&) = delete;
    virtual ~EStream();

    // Reads bytes up to and including a zero byte, keeping at most size - 1
    // characters and always terminating (size > 0). Returns the bytes
    // consumed; the whole text is consumed, and the end of the data stops it
    // with the error set.
    virtual int ReadString(char* buffer, int size);
    // Writes the text and its zero byte; returns the bytes written.
    virtual int WriteString(const char* text);
    virtual EFile* GetFile() { return nullptr; }
    virtual int GetPos() const = 0;
    // Bytes actually moved; a null buffer to Read skips where the stream can.
    virtual int Read(void* buffer, int count) = 0;
    virtual int Write(const void* data, int count) = 0;
    // How many bytes a reader may still expect, so counts read from the data
    // can be checked before they are used; kBytesLeftUnknown when unbounded.
    virtual uint32_t GetBytesLeft() const { return kBytesLeftUnknown; }

    // Writes a graph rooted at root; returns the bytes written (0, with the
    // error set, when it could not be written whole).
    int WriteStructure(const EStorable& root);
    // The rest of a graph whose object count has been read, or null with the
    // error set when the graph is bad (every object it made is freed).
    EStorable* ReadStructure(uint32_t count);

    // As Read and Write, with a short count setting the error. After an
    // error, ReadExact zero-fills and reads nothing.
    bool ReadExact(void* buffer, int count);
    bool WriteExact(const void* data, int count);

    bool HasError() const { return m_bError; }
    void SetError() { m_bError = true; }
    void ClearError() { m_bError = false; }

    // An object graph is being written or read through this stream.
    bool IsStreaming() const { return m_streamingStructure; }
    EGraphWriter* GetGraphWriter() const { return m_pGraphWriter; }
    EGraphTable* GetGraphTable() const { return m_pObjectsToLoad; }
    void SetGraphWriter(EGraphWriter* writer)
    {
        m_pGraphWriter = writer;
        m_streamingStructure = writer != nullptr;
    }
    void SetGraphTable(EGraphTable* table)
    {
        m_pObjectsToLoad = table;
        m_streamingStructure = table != nullptr;
    }

private:
    bool m_streamingStructure = false;
    // While writing: the references, queue and object map, shared with the
    // memory stream that receives the bodies.
    EGraphWriter* m_pGraphWriter = nullptr;
    // While reading: the table of the graph's objects.
    EGraphTable* m_pObjectsToLoad = nullptr;
    bool m_bError = false;
};
