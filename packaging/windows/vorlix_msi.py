#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the MSI package of Vorlix, for everyone on a computer, from the
portable folder, with Debian's wixl and msibuild (msitools):

    vorlix_msi.py --folder <portable folder> --version <x.y.z> --upgrade-code <{GUID}>
                  --marker <all-users> --icon <vorlix.ico> --out <vorlix.msi>

The layout is the one of the setup program's /ALLUSERS: the portable folder's
files and the marker "all-users" in Program Files\\Vorlix, the Start menu and
Startup shortcuts of all users, the uninstall entry under HKLM. The property
DEFAULTS names a folder with the school's starting files (config.ini,
timelist, countdowns), copied into Program Files\\Vorlix\\defaults in place of
the ones there; without it those stay, also across upgrades and an uninstall.

wixl 0.101 writes no component conditions, no MoveFile, RemoveFile or
DrLocator rows and only advertised shortcuts: those rows are set with
msibuild afterwards. The
.wxs is left beside the package.
"""

import argparse
import os
import re
import subprocess
import sys
import uuid
from xml.sax.saxutils import quoteattr

PRODUCT = "Vorlix"
PUBLISHER = "Vorlix"
# Component GUIDs are derived from the installed path, so that every version
# gives a file the same component.
COMPONENT_NAMESPACE = uuid.UUID("cb6362fb-ddea-4d80-b2fd-b232b3152cb4")
STARTING_FILES = ["config.ini", "timelist", "countdowns"]
SETUP_UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlix"


def component_guid(path):
    return "{" + str(uuid.uuid5(COMPONENT_NAMESPACE, path.lower())).upper() + "}"


def identifier(prefix, path):
    """A table key for `path`: letters, digits, '_' and '.', at most 72."""
    text = prefix + re.sub(r"[^A-Za-z0-9_.]", "_", path)
    if len(text) > 72:
        text = text[:63] + "_" + uuid.uuid5(COMPONENT_NAMESPACE, path).hex[:8]
    return text


def file_name(name):
    """A Filename column: "SHORT|long" when `name` is no 8.3 name."""
    stem, dot, ext = name.partition(".")
    if re.fullmatch(r"[A-Za-z0-9_-]{1,8}", stem) and (not dot or re.fullmatch(r"[A-Za-z0-9_-]{1,3}", ext)):
        return name
    short = re.sub(r"[^A-Za-z0-9_]", "", stem)[:6].upper() + "~1"
    short_ext = re.sub(r"[^A-Za-z0-9_]", "", ext)[:3].upper()
    return short + ("." + short_ext if short_ext else "") + "|" + name


def sql(value):
    return "'" + value.replace("'", "''") + "'"


def wxs(folder, marker, icon, base):
    """The package's source; wixl reads the files by paths relative to `base`."""
    lines = []
    add = lines.append
    refs = []

    def component(path, directory_indent, body):
        cid = identifier("c_", path)
        refs.append(cid)
        add(f'{directory_indent}<Component Id="{cid}" Guid="{component_guid(path)}" Win64="yes">')
        for line in body:
            add(directory_indent + "    " + line)
        add(f"{directory_indent}</Component>")

    def directory(path, indent):
        entries = sorted(os.listdir(os.path.join(folder, path) if path else folder))
        for name in entries:
            rel = f"{path}/{name}" if path else name
            full = os.path.join(folder, rel)
            if os.path.isdir(full):
                continue
            fid = "vorlix.exe" if rel == "vorlix.exe" else identifier("f_", rel)
            source = quoteattr(os.path.relpath(full, base))
            if rel == "vorlix.exe":
                shortcut = ('<Shortcut Id="{0}" Directory="{1}" Name="Vorlix" Description="Countdown to the exam" '
                            'WorkingDirectory="INSTALLDIR"/>')
                body = [f'<File Id="{fid}" Source={source} KeyPath="yes">',
                        "    " + shortcut.format("StartMenuShortcut", "ProgramMenuFolder"),
                        "    " + shortcut.format("StartupShortcut", "StartupFolder"),
                        "</File>"]
            else:
                body = [f'<File Id="{fid}" Source={source} KeyPath="yes"/>']
            component(rel, indent, body)
        for name in entries:
            rel = f"{path}/{name}" if path else name
            if os.path.isdir(os.path.join(folder, rel)):
                add(f'{indent}<Directory Id="{identifier("d_", rel)}" Name={quoteattr(name)}>')
                directory(rel, indent + "    ")
                add(f"{indent}</Directory>")

    add('<?xml version="1.0" encoding="utf-8"?>')
    add('<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">')
    add(f'  <Product Id="*" Name="{PRODUCT}" Language="1033" Version="$(var.Version)" '
        f'Manufacturer="{PUBLISHER}" UpgradeCode="$(var.UpgradeCode)">')
    add(f'    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine" '
        f'Description="{PRODUCT} $(var.Version)" Comments="{PRODUCT} for everyone on this computer"/>')
    add('    <Media Id="1" Cabinet="vorlix.cab" EmbedCab="yes"/>')
    add('    <MajorUpgrade DowngradeErrorMessage="A newer version of Vorlix is installed already."/>')
    add(f"    <Icon Id=\"vorlix.ico\" SourceFile={quoteattr(os.path.relpath(icon, base))}/>")
    add('    <Property Id="ARPPRODUCTICON" Value="vorlix.ico"/>')
    add('    <Property Id="ARPNOMODIFY" Value="1"/>')
    add('    <Property Id="ARPNOREPAIR" Value="1"/>')
    # The setup program's install for all users would share the folder.
    add('    <Property Id="SETUP_FOR_ALL_USERS">')
    add(f'      <RegistrySearch Id="SetupForAllUsers" Root="HKLM" Key="{SETUP_UNINSTALL_KEY}" '
        'Name="InstallLocation" Type="raw" Win64="yes"/>')
    add("    </Property>")
    add('    <Condition Message="Vorlix is installed for everyone by its setup program already. Remove that one '
        'first (Settings &gt; Apps), or keep using the setup program.">Installed OR NOT SETUP_FOR_ALL_USERS</Condition>')
    add('    <CustomAction Id="SetInstallLocation" Property="ARPINSTALLLOCATION" Value="[INSTALLDIR]"/>')
    add("    <InstallExecuteSequence>")
    add('      <Custom Action="SetInstallLocation" After="CostFinalize"/>')
    add("    </InstallExecuteSequence>")
    add('    <Directory Id="TARGETDIR" Name="SourceDir">')
    add('      <Directory Id="ProgramFiles64Folder">')
    add(f'        <Directory Id="INSTALLDIR" Name="{PRODUCT}">')
    directory("", "          ")
    component("all-users", "          ",
              [f'<File Id="all_users" Name="all-users" Source={quoteattr(os.path.relpath(marker, base))} KeyPath="yes"/>'])
    add('          <Directory Id="DEFAULTSDIR" Name="defaults">')
    # Installed only with DEFAULTS (its condition is set below); it records
    # where the starting files came from.
    refs.append("SchoolDefaults")
    add(f'            <Component Id="SchoolDefaults" Guid="{component_guid("defaults/")}" Win64="yes">')
    add("              <CreateFolder/>")
    add('              <RegistryValue Root="HKLM" Key="Software\\Vorlix" Name="DefaultsFrom" Type="string" '
        'Value="[DEFAULTS]" KeyPath="yes"/>')
    add("            </Component>")
    add("          </Directory>")
    add("        </Directory>")
    add("      </Directory>")
    add('      <Directory Id="ProgramMenuFolder"/>')
    add('      <Directory Id="StartupFolder"/>')
    add("    </Directory>")
    add(f'    <Feature Id="Vorlix" Title="{PRODUCT}" Level="1">')
    for ref in refs:
        add(f'      <ComponentRef Id="{ref}"/>')
    add("    </Feature>")
    add("  </Product>")
    add("</Wix>")
    return "\n".join(lines) + "\n"


def queries():
    """What wixl cannot write, as msibuild's SQL."""
    q = [
        # Shortcuts to the file itself, not advertised ones through the feature.
        "UPDATE `Shortcut` SET `Target` = '[#vorlix.exe]'",
        "UPDATE `Component` SET `Condition` = 'DEFAULTS' WHERE `Component` = 'SchoolDefaults'",
        "CREATE TABLE `MoveFile` (`FileKey` CHAR(72) NOT NULL, `Component_` CHAR(72) NOT NULL, "
        "`SourceName` CHAR(255) LOCALIZABLE, `DestName` CHAR(255) LOCALIZABLE, `SourceFolder` CHAR(72), "
        "`DestFolder` CHAR(72) NOT NULL, `Options` INT NOT NULL PRIMARY KEY `FileKey`)",
        # MoveFiles comes after InstallValidate and before InstallFiles.
        "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('MoveFiles', 3800)",
        "UPDATE `Property` SET `Value` = 'WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED;DEFAULTS' "
        "WHERE `Property` = 'SecureCustomProperties'",
    ]
    # DEFAULTS is checked before anything is installed, as the setup program
    # checks /DEFAULTS: the folder must be there with a starting file in it.
    q += [
        "CREATE TABLE `DrLocator` (`Signature_` CHAR(72) NOT NULL, `Parent` CHAR(72), `Path` CHAR(255), "
        "`Depth` SHORT PRIMARY KEY `Signature_`, `Parent`, `Path`)",
        "INSERT INTO `DrLocator` (`Signature_`, `Path`, `Depth`) VALUES ('DefaultsFolder', '[DEFAULTS]', 0)",
        "INSERT INTO `AppSearch` (`Property`, `Signature_`) VALUES ('DEFAULTS_FOLDER', 'DefaultsFolder')",
        "INSERT INTO `LaunchCondition` (`Condition`, `Description`) VALUES ('NOT DEFAULTS OR DEFAULTS_FOLDER', "
        "'There is no folder [DEFAULTS] with starting files (DEFAULTS).')",
    ]
    found = []
    for i, name in enumerate(STARTING_FILES, 1):
        q.append("INSERT INTO `Signature` (`Signature`, `FileName`) "
                 f"VALUES ('DefaultsFile{i}', {sql(file_name(name))})")
        q.append("INSERT INTO `DrLocator` (`Signature_`, `Parent`, `Depth`) "
                 f"VALUES ('DefaultsFile{i}', 'DefaultsFolder', 0)")
        q.append(f"INSERT INTO `AppSearch` (`Property`, `Signature_`) VALUES ('DEFAULTS_FILE{i}', 'DefaultsFile{i}')")
        found.append(f"DEFAULTS_FILE{i}")
    q.append("INSERT INTO `LaunchCondition` (`Condition`, `Description`) VALUES "
             f"('NOT DEFAULTS OR {' OR '.join(found)}', "
             "'The folder [DEFAULTS] holds none of the starting files config.ini, timelist and countdowns.')")
    for i, name in enumerate(STARTING_FILES, 1):
        # The set given replaces the one there (removed first, on install of
        # the component only), then each file is copied (Options 0).
        q.append("INSERT INTO `RemoveFile` (`FileKey`, `Component_`, `FileName`, `DirProperty`, `InstallMode`) "
                 f"VALUES ('OldStartingFile{i}', 'SchoolDefaults', {sql(file_name(name))}, 'DEFAULTSDIR', 1)")
        q.append("INSERT INTO `MoveFile` (`FileKey`, `Component_`, `SourceName`, `SourceFolder`, `DestFolder`, "
                 f"`Options`) VALUES ('StartingFile{i}', 'SchoolDefaults', {sql(name)}, 'DEFAULTS', "
                 "'DEFAULTSDIR', 0)")
    return q


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--folder", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--upgrade-code", required=True)
    parser.add_argument("--marker", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    source = os.path.splitext(os.path.abspath(args.out))[0] + ".wxs"
    base = os.path.dirname(source)
    with open(source, "w", encoding="utf-8") as out:
        out.write(wxs(args.folder, args.marker, args.icon, base))
    if os.path.exists(args.out):
        os.remove(args.out)
    # wixl takes no absolute file names: it runs in the .wxs's folder.
    subprocess.run(["wixl", "-a", "x64", "-D", "Version=" + args.version, "-D", "UpgradeCode=" + args.upgrade_code,
                    "-o", os.path.abspath(args.out), os.path.basename(source)], check=True, cwd=base)
    command = ["msibuild", args.out]
    for query in queries():
        command += ["-q", query]
    subprocess.run(command, check=True)
    # msibuild says nothing about a query it could not run: read the rows back.
    moved = subprocess.run(["msiinfo", "export", args.out, "MoveFile"], check=True, capture_output=True, text=True)
    if moved.stdout.count("SchoolDefaults") != len(STARTING_FILES):
        sys.exit("vorlix_msi.py: the MoveFile rows are not in " + args.out)


if __name__ == "__main__":
    main()
