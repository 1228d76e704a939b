// What depends on the operating system outside the launch: the game's executable names, opening
// a path with the default handler, and the standard path form. One member per kind of system.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace brennic {

class PlatformStrategy {
public:
    virtual ~PlatformStrategy() = default;
    virtual void open_path(const QString& path) = 0;
    virtual QStringList get_executable_names() const = 0;
    virtual QString normalize_path(const QString& path) const;
};

class WindowsPlatform : public PlatformStrategy {
public:
    void open_path(const QString& path) override;
    QStringList get_executable_names() const override;
};

class MacPlatform : public PlatformStrategy {
public:
    void open_path(const QString& path) override;
    QStringList get_executable_names() const override;
};

class LinuxPlatform : public PlatformStrategy {
public:
    void open_path(const QString& path) override;
    QStringList get_executable_names() const override;
};

class PlatformFactory {
public:
    static std::unique_ptr<PlatformStrategy> create();
};

}  // namespace brennic
