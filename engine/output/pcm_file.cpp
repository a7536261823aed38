// The writer is made at the first Create, so that a file that is never
// created costs no encoder; one whose creation failed is not closed.
#include "pcm_file.h"

#include "output_set.h"

CPcmFile::CPcmFile() : m_format(EAudioFormat::kMp3), m_pSet(nullptr), m_bCreated(false) {}

CPcmFile::~CPcmFile() = default;

void CPcmFile::Name(const std::string& path, EAudioFormat format, COutputSet* set)
{
    m_path = path;
    m_format = format;
    m_pSet = set;
    m_writer.reset();
    m_bCreated = false;
    m_error.clear();
}

bool CPcmFile::Create(DWORD rate, int channels)
{
    if (Failed())
        return false;
    m_writer = MakePcmWriter(m_format);
    if (!m_writer->Open(CreationPath(m_pSet, m_path).c_str(), rate, channels))
        return Fail(m_writer->GetError());
    m_bCreated = true;
    return true;
}

bool CPcmFile::Write(const short* samples, DWORD frames)
{
    if (Failed())
        return false;
    return m_writer->Write(samples, frames) || Fail(m_writer->GetError());
}

bool CPcmFile::Close()
{
    if (m_bCreated && !m_writer->Close())
        Fail(m_writer->GetError());
    return !Failed();
}

bool CPcmFile::Fail(const std::string& reason)
{
    if (m_error.empty())
        m_error = reason;
    return false;
}
