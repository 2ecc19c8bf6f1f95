# The Debian package made by `cpack -G DEB` from a release build: the installed tree under /usr,
# with the shared libraries it needs found by dpkg-shlibdeps (package dpkg-dev) at packaging time.
# cpack comes with the cmake package.
set(CPACK_PACKAGE_NAME parlix)
set(CPACK_PACKAGE_VENDOR "The Parlix developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop IRC client")
# Lines kept short for the package's long description.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Parlix is a desktop IRC client written with Qt 6. It keeps a list of servers,\n"
       "chats on several networks at once over plain connections or TLS, shows\n"
       "channels and private conversations as tabs, opens irc:// and ircs:// links,\n"
       "runs user scripts and receives files offered by other users.")
set(CPACK_PACKAGE_CONTACT "The Parlix developers <maintainers@parlix.org>")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Links and files are handed to the desktop through xdg-open. Qt loads its window-system plugins
# at run time, so no linked library names them: the X11 one comes with libqt6gui6, the Wayland one
# (a native window instead of one through XWayland) with qt6-wayland. The keychain library loads
# the Secret Service client (libsecret) at run time too; without it secrets stay in the sealed file.
# Hindi and Arabic need fonts with Devanagari and Arabic letters, Chinese one with CJK ideographs;
# without them the text draws as boxes. fonts-noto-ui-core (5 MB) holds the UI faces of Noto for
# Devanagari, Arabic and the other scripts; fonts-noto-core would add 40 MB of faces that a chat
# program does not use. qt6-translations-l10n translates Qt's own dialogs and context menus.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "xdg-utils, qt6-wayland, libsecret-1-0, fonts-noto-ui-core, fonts-noto-cjk, qt6-translations-l10n")

include(CPack)
