#pragma once

#include "document/SampleDocument.h"

namespace sw {

// Puts back what a bank writer changes in the document for its passes (BoundaryList,
// locators, channel mode and range), also when a pass throws.
class DocumentRestore {
public:
    explicit DocumentRestore(SampleDocument& doc)
        : m_doc(doc)
        , m_boundaries(doc.boundaries)
        , m_left(doc.leftLocator)
        , m_right(doc.rightLocator)
        , m_mode(doc.channelMode)
        , m_firstChannel(doc.firstChannel)
        , m_lastChannel(doc.lastChannel)
    {
    }
    ~DocumentRestore()
    {
        m_doc.boundaries = m_boundaries;
        m_doc.leftLocator = m_left;
        m_doc.rightLocator = m_right;
        m_doc.channelMode = m_mode;
        m_doc.firstChannel = m_firstChannel;
        m_doc.lastChannel = m_lastChannel;
    }
    DocumentRestore(const DocumentRestore&) = delete;
    DocumentRestore& operator=(const DocumentRestore&) = delete;

private:
    SampleDocument& m_doc;
    BoundaryList m_boundaries;
    std::uint32_t m_left;
    std::uint32_t m_right;
    ChannelMode m_mode;
    int m_firstChannel;
    int m_lastChannel;
};

} // namespace sw
