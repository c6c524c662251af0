# Installing the Linux program, and its Debian package.
