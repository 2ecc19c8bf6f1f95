// ListItem: the record behind every list of the user interface, with change notifications.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace parlix::engine {

// A colour as the item's four channels give it, each 0 to 255.
struct ItemColor {
    int a = 255;
    int r = 0;
    int g = 0;
    int b = 255;
    bool operator==(const ItemColor&) const = default;
};

// One entry of a tab strip, nick list, navigation, servers, scripts or files list. Ptr and the
// five names are plain values; the colour and file properties notify: a setter given the value
// already stored does nothing, otherwise it stores it and reports the property's name (the colour
// setters then also report "ColorX"). Used on the UI thread only.
class ListItem {
public:
    using PropertyChanged = std::function<void(std::string_view name)>;

    // Identity of the model object the entry stands for; compared, never dereferenced.
    std::uint64_t Ptr = 0;
    std::u16string Name1;
    std::u16string Name2;
    std::u16string Name3;
    std::u16string Name4;
    std::u16string Name5;
    // A names-pane entry: the member's services account (empty: none known) and whether it is a
    // program (bot mode).
    std::u16string Account;
    bool Bot = false;

    void SetPropertyChanged(PropertyChanged callback) { m_changed = std::move(callback); }

    int R() const { return m_color.r; }
    int G() const { return m_color.g; }
    int B() const { return m_color.b; }
    int A() const { return m_color.a; }
    void SetR(int value) { SetColorChannel(m_color.r, value, "R"); }
    void SetG(int value) { SetColorChannel(m_color.g, value, "G"); }
    void SetB(int value) { SetColorChannel(m_color.b, value, "B"); }
    void SetA(int value) { SetColorChannel(m_color.a, value, "A"); }
    // The colour as one value; a new item is opaque blue.
    ItemColor ColorX() const { return m_color; }
    // Sets all four channels, notifying for each one that changes.
    void SetColor(ItemColor color);

    const std::u16string& File_RemoteIP() const { return m_remoteIp; }
    int File_RemotePort() const { return m_remotePort; }
    const std::u16string& File_RemoteName() const { return m_remoteName; }
    int File_RemoteProtocol() const { return m_remoteProtocol; }
    std::uint64_t File_Size() const { return m_size; }
    std::uint64_t File_SizeCompleted() const { return m_sizeCompleted; }
    int File_Status() const { return m_status; }
    void SetFile_RemoteIP(std::u16string value) { Set(m_remoteIp, std::move(value), "File_RemoteIP"); }
    void SetFile_RemotePort(int value) { Set(m_remotePort, value, "File_RemotePort"); }
    void SetFile_RemoteName(std::u16string value) { Set(m_remoteName, std::move(value), "File_RemoteName"); }
    void SetFile_RemoteProtocol(int value) { Set(m_remoteProtocol, value, "File_RemoteProtocol"); }
    void SetFile_Size(std::uint64_t value) { Set(m_size, value, "File_Size"); }
    void SetFile_SizeCompleted(std::uint64_t value) { Set(m_sizeCompleted, value, "File_SizeCompleted"); }
    void SetFile_Status(int value) { Set(m_status, value, "File_Status"); }

    bool IsPending() const { return m_status == 0; }
    bool IsRunning() const { return m_status == 1; }
    // Completed share of the file, 0 when its size is unknown.
    double ProgressValue() const;

private:
    template <typename T>
    void Set(T& field, T value, std::string_view name)
    {
        if (field == value) return;
        field = std::move(value);
        Notify(name);
    }
    void SetColorChannel(int& channel, int value, std::string_view name);
    void Notify(std::string_view name) const
    {
        if (m_changed) m_changed(name);
    }

    PropertyChanged m_changed;
    ItemColor m_color;
    std::u16string m_remoteIp;
    int m_remotePort = 0;
    std::u16string m_remoteName;
    int m_remoteProtocol = 0;
    std::uint64_t m_size = 0;
    std::uint64_t m_sizeCompleted = 0;
    int m_status = 0;
};

}  // namespace parlix::engine
