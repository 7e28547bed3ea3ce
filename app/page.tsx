import { useState } from "react";
import { AppSidebar } from "@/components/AppSidebar";
import { ClipboardHistoryView } from "@/components/ClipboardHistoryView";
import { SettingsView } from "@/components/SettingsView";
import { SidebarTrigger } from "@/components/ui/sidebar";

/** The History window: the sidebar and, beside it, the section that is shown. */
export default function HistoryWindowPage() {
  const [activeSection, setActiveSection] = useState("history");
  const isSettings = activeSection === "settings";

  return (
    <>
      <AppSidebar activeSection={activeSection} onSectionChange={setActiveSection} />
      <main className="relative flex w-full flex-1 flex-col bg-background">
        <header className="flex h-16 shrink-0 items-center gap-2 border-b px-4">
          <SidebarTrigger className="-ml-1" />
          <h1 className="font-anton text-lg font-semibold">{isSettings ? "Settings" : "Clipboard History"}</h1>
        </header>
        <div className="flex flex-1 flex-col gap-4 p-4">
          {isSettings ? <SettingsView key="settings" /> : <ClipboardHistoryView key="history" />}
        </div>
      </main>
    </>
  );
}
