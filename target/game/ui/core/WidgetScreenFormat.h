// WidgetScreenFormat: checks a widget layout (a token list beginning with
// "<scr>", each element an opening tag, one data token or child elements,
// and its closing tag) and sends it to the root movie's "cmdProc" as one
// "LoadWidget" text, every token joined in order. A layout that breaks the
// grammar part-way still sends the text up to the break; one whose first
// token is not "<scr>" sends nothing. Reads never go past the list's count.
// Application thread.
#pragma once

#include <cstdint>

class WidgetScreenFormat {
public:
    enum ValidationReturnType : int32_t {
        ValidationReturnType_None = 0,
        ValidationReturnType_Success = 1,
        ValidationReturnType_Failure = 2,
    };
    enum IterationType : int32_t {
        IterationType_Size = 2,
        IterationType_Output = 3,
    };

    WidgetScreenFormat() = default;
    WidgetScreenFormat(const WidgetScreenFormat&) = delete;
    WidgetScreenFormat& operator=(const WidgetScreenFormat&) = delete;
    ~WidgetScreenFormat();

    void LaunchWidgetScreenLayout(const char* const* layout, int32_t count);
    // One pass over the layout; whether it is well formed.
    bool IterateScreenLayout(const char* const* layout, int32_t count, IterationType pass);
    // Whether text is one of the known opening tags, compared exactly.
    static bool IsValidTag(const char* text);

    uint32_t SizeForTest() const { return m_sizeAccumulator; }

private:
    void IterateTags(IterationType pass);
    const char* GetNextTag(IterationType pass);
    void Emit(const char* text, IterationType pass);
    const char* Current() const { return m_ppTags < m_ppEnd ? *m_ppTags : nullptr; }
    void FreeBlock();

    ValidationReturnType m_validationReturn = ValidationReturnType_None;
    const char* const* m_ppTags = nullptr;
    const char* const* m_ppEnd = nullptr;
    const char* m_data = nullptr;
    uint32_t m_sizeAccumulator = 0;
    char* m_pOutputBlock = nullptr;
    char* m_pOutput = nullptr;
    const char* m_lastStartTag = nullptr;
};
