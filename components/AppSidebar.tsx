import { HistoryIcon, SettingsIcon } from "lucide-react";
import logo from "@/public/icon.png";
import {
  Sidebar,
  SidebarContent,
  SidebarFooter,
  SidebarGroup,
  SidebarHeader,
  SidebarMenu,
  SidebarMenuButton,
  SidebarMenuItem,
  useSidebar,
} from "@/components/ui/sidebar";

export const SECTIONS = [
  { title: "History", url: "history", icon: HistoryIcon },
  { title: "Settings", url: "settings", icon: SettingsIcon },
] as const;

export interface AppSidebarProps {
  activeSection: string;
  onSectionChange: (url: string) => void;
}

export function AppSidebar({ activeSection, onSectionChange }: AppSidebarProps) {
  const { state } = useSidebar();
  return (
    <Sidebar>
      <SidebarHeader>
        <div className="flex h-8 items-center gap-0.5 px-1">
          <img src={logo} alt="Tessel" width={24} height={24} className="size-6 shrink-0 rounded-sm" />
          {state === "expanded" && (
            // The logo's letter and the word mark read as one name; the logo's alternative text says it.
            <span className="font-anton text-lg font-bold" data-slot="word-mark" aria-hidden="true">
              essel
            </span>
          )}
        </div>
      </SidebarHeader>
      <SidebarContent>
        <SidebarGroup>
          <SidebarMenu>
            {SECTIONS.map((section) => (
              <SidebarMenuItem key={section.title}>
                <SidebarMenuButton
                  isActive={section.url === activeSection}
                  onClick={() => onSectionChange(section.url)}
                >
                  <section.icon />
                  <span>{section.title}</span>
                </SidebarMenuButton>
              </SidebarMenuItem>
            ))}
          </SidebarMenu>
        </SidebarGroup>
      </SidebarContent>
      <SidebarFooter />
    </Sidebar>
  );
}
