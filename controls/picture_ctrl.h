#pragma once
// A static area showing a picture stretched over it. The picture comes from a
// file, a device or memory; its bytes are kept and decoded when drawn. A
// failed load leaves the control empty and its reason in LastError: the open
// error of a file (an errno value), kInvalidAddress for a missing device, or
// the device's read error.

#include <QByteArray>
#include <QFrame>
#include <QString>

class QIODevice;

class CPictureCtrl : public QFrame {
    Q_OBJECT

public:
    static constexpr int kInvalidAddress = 487;

    explicit CPictureCtrl(QWidget* parent = nullptr);

    bool LoadFromFile(const QString& path);
    bool Load(const QString& path) { return LoadFromFile(path); }
    // Reads the device whole from its start.
    bool LoadFromStream(QIODevice* device);
    bool Load(QIODevice* device) { return LoadFromStream(device); }
    bool LoadFromStream(const uchar* bytes, uint size);
    bool Load(const uchar* bytes, uint size) { return LoadFromStream(bytes, size); }

    void FreeData();
    const QByteArray& GetIStream() const { return m_data; }
    bool IsLoaded() const { return m_loaded; }
    int GetData() const { return m_number; }
    void SetData(int number) { m_number = number; }
    int LastError() const { return m_lastError; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool begin();
    bool loaded(QByteArray bytes);

    int m_number = 0;
    QByteArray m_data;
    bool m_loaded = false;
    int m_lastError = 0;
};
